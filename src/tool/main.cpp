// tarlodict: the dictionary's command-line companion. Everything but the start is in the
// tool library, where the tests reach it.

#include "dict/removalonsignal.h"
#include "tool/cli.h"
#include "toolcore/standardstreams.h"

#include <QCoreApplication>

#include <clocale>
#include <csignal>

int main(int argc, char *argv[])
{
    StandardStreams::holdClosed();
    // A write beyond the file-size limit then fails with "Disk full" and the import leaves
    // the dictionary as it was, instead of the signal ending the tool.
    std::signal(SIGXFSZ, SIG_IGN);
    // Ctrl+C, a kill or a closed terminal during an import leaves no new file behind.
    RemovalOnSignal::install();
    std::setlocale(LC_ALL, "");
    QCoreApplication::setApplicationName(QStringLiteral("tarlodict"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TARLO_VERSION));
    return Cli::run(argc, argv);
}
