// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QWidget>

// A filled circle whose diameter is the smaller side of its box, centred in it; a graphic to a
// screen reader, which reads its accessible name.
class Lamp : public QWidget
{
    Q_OBJECT
public:
    explicit Lamp(const QColor &fill, QWidget *parent = nullptr);

    void setFill(const QColor &fill);
    QColor fill() const { return m_fill; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
};
