// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a harness over the files of its corpus, for builds without libFuzzer.
#include "harness.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <cstdio>

// Walks each directory argument recursively and hands every file's bytes to the one linked
// harness, all in this process, so a trap ends the run before the summary prints.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int replayed = 0;
    for (int i = 1; i < argc; ++i) {
        QDirIterator files(QString::fromLocal8Bit(argv[i]), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (!file.open(QIODevice::ReadOnly))
                return 1;
            const QByteArray bytes = file.readAll();
            LLVMFuzzerTestOneInput(
                reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
            ++replayed;
        }
    }
    std::printf("%d passed, 0 failed\n", replayed);
    // An empty or missing corpus directory yields no files, so zero replays exits with 1.
    return replayed > 0 ? 0 : 1;
}
