/*
 * Manages print queues through an external script and asks the server about its jobs through
 * libcups. The script's command line comes from the environment as a JSON array, and the job
 * queries use libcups' default connection, so they follow whichever server that points at. The
 * spooled file is found from the server's own state record, without asking the server.
 */
#include "PrintServer.h"

#include <cups/cups.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>
#include <algorithm>

bool cupsServer(const QStringList& arguments) {
    const QJsonArray command = QJsonDocument::fromJson(qgetenv("LEDOVAR_CUPS_SERVER")).array();
    QStringList argv;
    for (const QJsonValue& part : command) argv << part.toString();
    // An unset or malformed variable parses to an empty array, and takeFirst needs at least one
    // element.
    if (argv.isEmpty()) return false;
    const QString program = argv.takeFirst();
    QProcess script;
    script.start(program, argv + arguments);
    return script.waitForFinished(60000) && script.exitStatus() == QProcess::NormalExit &&
           script.exitCode() == 0;
}

bool addQueue(const QString& name, const QString& pageSize) {
    QStringList arguments{"queue", qEnvironmentVariable("LEDOVAR_CUPS_STATE"), name};
    if (!pageSize.isEmpty()) arguments << pageSize;
    return cupsServer(arguments);
}

void cupsTool(const QString& program, const QStringList& arguments) {
    QProcess tool;
    tool.start(program, arguments);
    // A failed check returns from this function only; the calling test runs on with the failure
    // recorded.
    QVERIFY2(tool.waitForFinished(30000) && tool.exitCode() == 0,
             qPrintable(program + ": " + tool.readAllStandardError()));
}

JobCounts jobCounts() {
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
    JobCounts counts;
    for (int i = 0; i < count; ++i) {
        if (jobs[i].state == IPP_JSTATE_COMPLETED) ++counts.completed;
        // IPP numbers its states pending, held, processing, stopped, canceled, aborted, completed,
        // so the comparison takes the first three; stopped, canceled and aborted jobs show up in
        // the total alone.
        if (jobs[i].state < IPP_JSTATE_STOPPED) ++counts.unfinished;
    }
    // The count is -1 when the request fails, which then reads as no jobs.
    counts.total = std::max(count, 0);
    cupsFreeJobs(count, jobs);
    return counts;
}

int latestJob(const QString& queue) {
    cups_job_t* jobs = nullptr;
    const QByteArray name = queue.toUtf8();
    // A null name asks for the jobs of all queues; without jobs the result stays 0.
    const int count =
        cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.isEmpty() ? nullptr : name.constData(), 0,
                     CUPS_WHICHJOBS_ALL);
    int latest = 0;
    for (int i = 0; i < count; ++i) latest = std::max(latest, jobs[i].id);
    cupsFreeJobs(count, jobs);
    return latest;
}

QString mediaOfJob(int job) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const QByteArray uri = "ipp://localhost/jobs/" + QByteArray::number(job);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "media");
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/jobs/");
    ipp_attribute_t* media = ippFindAttribute(response, "media", IPP_TAG_ZERO);
    const QString name = media ? QString::fromUtf8(ippGetString(media, 0, nullptr)) : QString();
    // The name is already a copy, so the response can go; cupsDoRequest has freed the request
    // itself.
    ippDelete(response);
    return name;
}

QString spooledDocument(int job) {
    QFile record(QDir(qEnvironmentVariable("LEDOVAR_CUPS_STATE")).filePath("server.json"));
    record.open(QIODevice::ReadOnly);
    const QString root = QJsonDocument::fromJson(record.readAll())["root"].toString();
    // Job 42 gives d00042-001, the job's first document.
    return QStringLiteral("%1/spool/d%2-001").arg(root).arg(job, 5, 10, QLatin1Char('0'));
}
