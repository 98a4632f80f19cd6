#pragma once

#include "base/result.h"

// Qt
#include <QByteArray>
#include <QDateTime>
#include <QPageSize>
#include <QString>

class StringTable;

// How a report is made: its paper and the moment it names (and checks the certificates
// against).
struct ReportOptions
{
    QPageSize::PageSizeId pageSize = QPageSize::A4;
    QDateTime now = QDateTime::currentDateTime();
};

// The commissioning report of the configuration in projectFolder as a PDF document, in the
// texts of strings: a title page (configuration, product, date, program version, SHA-256 of
// the compiled images), the communication settings the chosen network equipment uses
// (passwords and PINs only as "set" or "not set"), the certificates as the pre-flight sees
// them, the MQTT topic tables, the three CANopen tables, the picture of the data-array map
// and the project check's findings. Tables break across pages with their header repeated;
// each page's footer names the configuration and the page. Painted with Qt's own PDF writer,
// so a QGuiApplication must exist (the offscreen platform will do). A document of the
// configuration that cannot be read stops the report: the error names it and what is wrong.
Result<QByteArray> commissioningReport(const QString &projectFolder, const StringTable &strings,
                                       const ReportOptions &options = {});

// commissioningReport, written to path in one step (writeFileAtomically): a failure leaves
// what was at path as it was, and the error names the file and the cause.
Status writeCommissioningReport(const QString &projectFolder, const QString &path,
                                const StringTable &strings, const ReportOptions &options = {});
