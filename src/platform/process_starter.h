#pragma once
// Starting programs, all that a run needs of the outside world: the real one
// starts them, tests record what would start.
#include "platform/result.h"

#include <QString>
#include <QStringList>

namespace platform {

// A program to start detached, with an argument list (no shell), in a
// working folder. Its standard input reads nothing; its standard output and
// error are appended to `outputFile`, or dropped when that is empty, so that
// a program that outlives us never holds our caller's channels.
struct ProgramStart {
    QString program;
    QStringList arguments;
    QString workingDirectory;
    QString outputFile;
};

class ProcessStarter {
public:
    virtual ~ProcessStarter() = default;
    virtual Status setCurrentDirectory(const QString& folder) = 0;
    // The started process's id, 0 when it cannot be told.
    virtual Result<qint64> startDetached(const ProgramStart& start) = 0;
};

}  // namespace platform
