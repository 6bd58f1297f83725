// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/optionsinstance.h"

OptionsInstance::OptionsInstance(const OptionsHost &host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
}

OptionsInstance::~OptionsInstance()
{
    delete m_window;
}

void OptionsInstance::open()
{
    if (!m_window) {
        m_window = new OptionsDialog(m_host);
        connect(m_window, &OptionsDialog::applied, this, &OptionsInstance::applied);
        // A closing window is gone for the next opening even before it is deleted.
        connect(m_window, &OptionsDialog::closed, this, [this] { m_window = nullptr; });
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}
