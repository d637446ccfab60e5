/*
 * Takes the second field of the thread's schedstat line; a missing file or field counts as no
 * wait.
 */
#include "ProgramClock.h"

#include <QByteArray>
#include <QFile>
#include <QList>

qint64 runQueueWaitNs() {
    QFile schedstat(QStringLiteral("/proc/thread-self/schedstat"));
    if (!schedstat.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = schedstat.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() : 0;
}
