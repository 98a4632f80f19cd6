#include "report/commissioning_report.h"

#include "base/atomic_file.h"
#include "broker/certificate_check.h"
#include "broker/connection_settings.h"
#include "check/data_array_map.h"
#include "check/data_array_map_picture.h"
#include "check/findings_model.h"
#include "check/project_check.h"
#include "common/maker_site.h"
#include "common/product.h"
#include "image/image_compiler.h"
#include "lang/string_table.h"
#include "project/project.h"
#include "report/report_texts.h"

// Qt
#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextObjectInterface>

// standard
#include <algorithm>
#include <span>
#include <utility>
#include <vector>

namespace {

using Row = std::pair<QString, QString>;

// The map picture in the text: both areas side by side, each under its title, drawn by the
// same painter function as the Project Check window, so the report's map is vector art.
class MapPictureObject : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    static constexpr int kType = QTextFormat::UserObject + 1;
    static constexpr int kGap = 24;   // between the two areas, in picture units
    static constexpr int kTitle = 18; // the line of the titles above them

    MapPictureObject(const DataArrayMap &map, QString inTitle, QString outTitle)
        : m_map(map), m_inTitle(std::move(inTitle)), m_outTitle(std::move(outTitle))
    {
    }

    static QSize pictureSize()
    {
        const QSize area = DataArrayMapPicture::size();
        return {2 * area.width() + kGap, area.height() + kTitle};
    }

    QSizeF intrinsicSize(QTextDocument *document, int, const QTextFormat &) override
    {
        const qreal width = document->pageSize().width() - 2 * document->documentMargin() - 4;
        const QSize picture = pictureSize();
        return {width, width * picture.height() / picture.width()};
    }

    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *, int,
                    const QTextFormat &) override
    {
        const qreal scale = rect.width() / pictureSize().width();
        painter->save();
        painter->translate(rect.topLeft());
        painter->scale(scale, scale);
        QFont font = painter->font();
        font.setPixelSize(10);
        painter->setFont(font);
        painter->setPen(Qt::black);
        const int areaWidth = DataArrayMapPicture::size().width();
        const QRect inTitle(DataArrayMapPicture::kAxisWidth, 0, areaWidth, kTitle);
        painter->drawText(inTitle, Qt::AlignLeft | Qt::AlignTop, m_inTitle);
        painter->drawText(inTitle.translated(areaWidth + kGap, 0), Qt::AlignLeft | Qt::AlignTop,
                          m_outTitle);
        font.setPixelSize(7);
        painter->setFont(font);
        painter->translate(0, kTitle);
        DataArrayMapPicture::paint(*painter, &m_map, DataArea::In);
        painter->translate(areaWidth + kGap, 0);
        painter->setPen(Qt::black);
        DataArrayMapPicture::paint(*painter, &m_map, DataArea::Out);
        painter->restore();
    }

private:
    const DataArrayMap &m_map;
    QString m_inTitle;
    QString m_outTitle;
};

// The one text of the document that stands for the map picture until it is put in.
const QString kMapMark = QStringLiteral("\u2060MAP-PICTURE\u2060");

// The configuration's name: its folder's, also when the folder is given as "." or "x/..".
QString configurationName(const QString &projectFolder)
{
    return QFileInfo(QDir(projectFolder).absolutePath()).fileName();
}

QString escaped(const QString &text)
{
    QString html = text.toHtmlEscaped();
    html.replace(QLatin1String("\r\n"), QLatin1String("<br/>"));
    html.replace(QLatin1Char('\n'), QLatin1String("<br/>"));
    html.replace(QLatin1Char('\r'), QLatin1String("<br/>"));
    return html;
}

// One table as HTML: a header row (repeated on every page the table spans) and its rows; the
// columns are as wide as their texts ask, within the page.
QString tableHtml(const QStringList &headers, const std::vector<QStringList> &rows,
                  const QString &tableClass = QStringLiteral("grid"))
{
    QString html = QStringLiteral("<table class=\"%1\" width=\"100%\" cellspacing=\"0\" "
                                  "cellpadding=\"2\" border=\"1\"><thead><tr>")
                       .arg(tableClass);
    for (const QString &header : headers)
        html += QStringLiteral("<th>") + escaped(header) + QStringLiteral("</th>");
    html += QStringLiteral("</tr></thead><tbody>");
    for (const QStringList &row : rows) {
        html += QStringLiteral("<tr>");
        for (const QString &cell : row)
            html += QStringLiteral("<td>") + escaped(cell) + QStringLiteral("</td>");
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</tbody></table>");
}

QString heading(int level, const QString &text, bool newPage = false)
{
    return QStringLiteral("<h%1%2>%3</h%1>")
        .arg(level)
        .arg(newPage ? QStringLiteral(" style=\"page-break-before: always\"") : QString())
        .arg(escaped(text));
}

QString paragraph(const QString &text)
{
    return QStringLiteral("<p>") + escaped(text) + QStringLiteral("</p>");
}

// The pieces of the report, each from the documents of one project in the texts of strings.
class ReportBuilder
{
public:
    ReportBuilder(const Project &project, const StringTable &strings, const ReportOptions &options)
        : m_project(project), m_s(strings), m_options(options)
    {
    }

    QString titlePage() const;
    QString settings() const;
    QString certificates() const;
    QString topics() const;
    QString canopen() const;
    QString map() const;
    QString findings(const QList<Finding> &found) const;

private:
    QString flag(bool on) const { return m_s[on ? ReportText::kYes : ReportText::kNo]; }
    QString secret(const QString &text) const
    {
        return m_s[text.isEmpty() ? ReportText::kNotSet : ReportText::kSet];
    }
    QString settingsTable(const std::vector<Row> &rows) const;
    QString gridTable(DataTable table, int page, std::span<const int> headers) const;
    QString imageChecksums() const;

    const Project &m_project;
    const StringTable &m_s;
    const ReportOptions &m_options;
};

QString address(const QString &a, const QString &b, const QString &c, const QString &d)
{
    return a + QLatin1Char('.') + b + QLatin1Char('.') + c + QLatin1Char('.') + d;
}

QString entry(const QStringList &list, int index)
{
    return index >= 0 && index < list.size() ? list.at(index) : QString();
}

QString ReportBuilder::settingsTable(const std::vector<Row> &rows) const
{
    std::vector<QStringList> cells;
    cells.reserve(rows.size());
    for (const Row &row : rows)
        cells.push_back({row.first.trimmed(), row.second});
    return tableHtml({m_s[ReportText::kSetting], m_s[ReportText::kValue]}, cells,
                     QStringLiteral("settings"));
}

QString ReportBuilder::imageChecksums() const
{
    const QString bin = m_project.paths.binFolder;
    const QString names[] = {QStringLiteral("bank1.bin"), QStringLiteral("bank2.bin")};
    QString html;
    const bool compiled = QFileInfo::exists(QDir(bin).filePath(names[0])) ||
                          QFileInfo::exists(QDir(bin).filePath(names[1]));
    const Result<DeviceImages> pair =
        compiled ? ImageCompiler::readImagePair(bin) : Result<DeviceImages>(Error{});
    for (int i = 0; i < 2; ++i) {
        QString value = m_s[ReportText::kNotCompiled];
        if (compiled)
            value = pair ? QString::fromLatin1(
                               QCryptographicHash::hash(i == 0 ? pair->bank1 : pair->bank2,
                                                        QCryptographicHash::Sha256)
                                   .toHex())
                         : pair.error().message;
        html += QStringLiteral("<tr><td>%1</td><td class=\"hash\">%2</td></tr>")
                    .arg(escaped(m_s[ReportText::kImageChecksum].arg(names[i])), escaped(value));
    }
    return html;
}

QString ReportBuilder::titlePage() const
{
    QString html =
        QStringLiteral("<h1 class=\"title\">%1</h1>").arg(escaped(m_s[ReportText::kTitle]));
    html += QStringLiteral("<p class=\"name\">%1</p>")
                .arg(escaped(configurationName(m_project.folder)));
    html += QStringLiteral("<table class=\"titlepage\" cellspacing=\"0\" cellpadding=\"4\">");
    const auto row = [](const QString &caption, const QString &value) {
        return QStringLiteral("<tr><td>%1</td><td>%2</td></tr>")
            .arg(escaped(caption), escaped(value));
    };
    html += row(m_s[ReportText::kConfiguration], configurationName(m_project.folder));
    html += row(m_s[ReportText::kProduct],
                Product::code() + QStringLiteral(" \u2013 ") + Product::description());
    html += row(m_s[ReportText::kDate], m_options.now.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    html += row(m_s[ReportText::kProgramVersion],
                QStringLiteral("dizazuredo %1").arg(QLatin1String(kConfiguratorVersion)));
    html += imageChecksums();
    return html + QStringLiteral("</table>");
}

QString ReportBuilder::settings() const
{
    QString html = heading(1, m_s[ReportText::kSettings], true);
    if (!m_project.exists(ProjectFile::ParGen))
        html += paragraph(m_s[ReportText::kNeverSaved]);
    const ParGenDocument &p = *m_project.parGen.value;
    const auto panel = [&](int position, int caption, const std::vector<Row> &rows) {
        html += heading(2, QStringLiteral("%1. %2").arg(position).arg(m_s[caption].trimmed()));
        html += settingsTable(rows);
    };
    const auto s = [this](int index) { return m_s[index]; };

    panel(1, 4247, {{s(4248), entry(kSelectDeviceEntries, p.Select_Device)}});

    std::vector<Row> connection{{s(4251), p.Eth_Conn_Device_Name},
                                {s(4253), flag(p.Eth_Conn_DHCP_Cable)}};
    // the Wi-Fi address by DHCP only matters with Wi-Fi
    if (p.Select_Device == 1)
        connection.push_back({s(4255), flag(p.Eth_Conn_DHCP_WiFi)});
    connection.push_back({s(4257), flag(p.Eth_Conn_Enable_DNS)});
    if (p.Eth_Conn_Enable_DNS) {
        connection.push_back({s(4263), address(p.Eth_Conn_Primary_DNS1, p.Eth_Conn_Primary_DNS2,
                                               p.Eth_Conn_Primary_DNS3, p.Eth_Conn_Primary_DNS4)});
        connection.push_back(
            {s(4264), address(p.Eth_Conn_Secondary_DNS1, p.Eth_Conn_Secondary_DNS2,
                              p.Eth_Conn_Secondary_DNS3, p.Eth_Conn_Secondary_DNS4)});
    }
    panel(2, 4250, connection);

    panel(3, 1827,
          {{s(1828), p.CANopen_IDDev},
           {s(1830), entry(kBaudrateEntries, p.CANopen_BAUDRATE)},
           {s(1832), flag(p.CANopen_Set_Operational)},
           {s(1834), p.CANopen_Network_Start ? flag(true) + QStringLiteral(", ") + p.CANopen_Delay
                                             : flag(false)},
           {s(1837), p.CANopen_SDO_TimeOut}});

    std::vector<Row> mqtt{{s(429), p.MQTT_Server_URL},          {s(431), p.MQTT_Server_Port},
                          {s(433), p.MQTT_Client_ID},           {s(435), p.MQTT_Keep_Alive},
                          {s(437), flag(p.MQTT_Clean_Session)}, {s(439), flag(p.MQTT_WillFlag)}};
    if (p.MQTT_WillFlag) {
        mqtt.push_back({s(441), p.MQTT_Will_Topic_Name});
        mqtt.push_back({s(443), p.MQTT_Will_Message});
        mqtt.push_back({s(445), flag(p.MQTT_Will_Retained)});
        mqtt.push_back({s(447), entry(kWillQoSEntries, p.MQTT_Will_QoS)});
    }
    mqtt.push_back({s(4226), flag(p.MQTT_PublishTopicConnection)});
    if (p.MQTT_PublishTopicConnection) {
        mqtt.push_back({s(4228), p.MQTT_Connection_Topic_Name});
        mqtt.push_back({s(4230), p.MQTT_Connection_Message});
        mqtt.push_back({s(4232), flag(p.MQTT_Connection_Retained)});
    }
    mqtt.push_back({s(449), p.MQTT_Username});
    mqtt.push_back({s(451), secret(p.MQTT_Password)});
    mqtt.push_back({s(4269), flag(p.MQTT_Enable_Single_Subscribe)});
    mqtt.push_back({s(453), p.MQTT_ASync_Send_Time});
    panel(4, 428, mqtt);

    // with DHCP the cable address comes from the network
    std::vector<Row> ethernet;
    if (!p.Eth_Conn_DHCP_Cable) {
        ethernet.push_back(
            {s(456), address(p.Ethernet_IP1, p.Ethernet_IP2, p.Ethernet_IP3, p.Ethernet_IP4)});
        ethernet.push_back(
            {s(461), address(p.Ethernet_SM1, p.Ethernet_SM2, p.Ethernet_SM3, p.Ethernet_SM4)});
        ethernet.push_back({s(466), p.Ethernet_EN_GAT ? address(p.Ethernet_GAT1, p.Ethernet_GAT2,
                                                                p.Ethernet_GAT3, p.Ethernet_GAT4)
                                                      : flag(false)});
    } else {
        ethernet.push_back({s(4253), flag(true)});
    }
    panel(5, 455, ethernet);

    std::vector<Row> tls{{s(555), flag(p.TLS_Enable)}};
    if (p.TLS_Enable) {
        tls.push_back({s(557), flag(p.TLS_En_Server_Auth)});
        if (p.TLS_En_Server_Auth)
            tls.push_back({s(559), p.TLS_Server_Auth_Certificate});
        tls.push_back({s(561), flag(p.TLS_En_Client_Auth)});
        if (p.TLS_En_Client_Auth) {
            tls.push_back({s(5246), p.TLS_Client_CA_Certificate});
            tls.push_back({s(563), p.TLS_Client_Auth_Certificate});
            tls.push_back({s(565), p.TLS_Client_Auth_Key});
            tls.push_back({s(567), secret(p.TLS_Client_Auth_Key_Password)});
        }
    }
    panel(6, 554, tls);

    panel(7, 569, {{s(570), p.NTP_Server_URL}, {s(572), p.NTP_Poll_Time}});

    if (p.Select_Device == 1) {
        const bool station = p.WiFi_Type != 0;
        std::vector<Row> wifi{
            {s(5101), p.WiFi_Type == 0 || p.WiFi_Type == 1 ? s(5103 + p.WiFi_Type) : QString()}};
        // a station with DHCP for Wi-Fi takes its address from the access point
        if (!(station && p.Eth_Conn_DHCP_WiFi)) {
            wifi.push_back({s(5106), address(p.WiFi_IP1, p.WiFi_IP2, p.WiFi_IP3, p.WiFi_IP4)});
            wifi.push_back({s(5111), address(p.WiFi_SM1, p.WiFi_SM2, p.WiFi_SM3, p.WiFi_SM4)});
            wifi.push_back({s(5116), p.WiFi_EN_Gateway ? address(p.WiFi_GAT1, p.WiFi_GAT2,
                                                                 p.WiFi_GAT3, p.WiFi_GAT4)
                                                       : flag(false)});
        }
        wifi.push_back({s(5139), p.WiFi_SSID});
        if (station) {
            wifi.push_back({s(5141), secret(p.WiFi_PWD)});
        } else {
            wifi.push_back({s(5143), p.WiFi_Secure_Type >= 0 && p.WiFi_Secure_Type < 4
                                         ? s(5145 + p.WiFi_Secure_Type)
                                         : QString()});
            if (p.WiFi_Secure_Type != 0)
                wifi.push_back({s(5141), secret(p.WiFi_PWD)});
            wifi.push_back({s(5149), flag(p.WiFi_EN_DHCP)});
            if (p.WiFi_EN_DHCP) {
                wifi.push_back({s(5151), address(p.WiFi_DHCP_First_IP1, p.WiFi_DHCP_First_IP2,
                                                 p.WiFi_DHCP_First_IP3, p.WiFi_DHCP_First_IP4)});
                wifi.push_back({s(5156), address(p.WiFi_DHCP_SM1, p.WiFi_DHCP_SM2, p.WiFi_DHCP_SM3,
                                                 p.WiFi_DHCP_SM4)});
                wifi.push_back({s(5161), p.WiFi_Lease_Time});
            }
            wifi.push_back({s(5163), entry(kMaxClientEntries, p.WiFi_Max_Client)});
            wifi.push_back({s(5165), p.WiFi_Channel >= 0 && p.WiFi_Channel < kWiFiChannelCount
                                         ? s(5167 + p.WiFi_Channel)
                                         : QString()});
        }
        panel(8, 478, wifi);
    }

    if (p.Select_Device == 2) {
        // a PIN opens the SIM card as a password does: it is not printed either
        std::vector<Row> mobile{
            {s(4151), secret(p.GSM_GPRS_PIN)},      {s(4153), p.GSM_GPRS_APN},
            {s(4220), p.GSM_GPRS_AUTHTYPE},         {s(4222), p.GSM_GPRS_USERNAME},
            {s(4224), secret(p.GSM_GPRS_PASSWORD)}, {s(5232), flag(p.GSM_GPRS_ENABLE_SECOND_SIM)}};
        if (p.GSM_GPRS_ENABLE_SECOND_SIM) {
            mobile.push_back({s(5234), secret(p.GSM_GPRS_PIN_2)});
            mobile.push_back({s(5236), p.GSM_GPRS_APN_2});
            mobile.push_back({s(5238), p.GSM_GPRS_AUTHTYPE_2});
            mobile.push_back({s(5240), p.GSM_GPRS_USERNAME_2});
            mobile.push_back({s(5242), secret(p.GSM_GPRS_PASSWORD_2)});
            mobile.push_back({s(5244), p.GSM_GPRS_MAIN_SIM});
        }
        panel(9, 4150, mobile);
    }
    return html;
}

QString ReportBuilder::certificates() const
{
    QString html = heading(1, m_s[ReportText::kCertificates], true);
    const ParGenDocument &p = *m_project.parGen.value;
    if (!p.TLS_Enable)
        return html + paragraph(m_s[ReportText::kNoTls]);
    const Result<ConnectionSettings> connection =
        readConnectionSettings(p, m_project.paths.certificates, m_project.paths.mqttSetTopic);
    if (!connection)
        return html +
               paragraph(withProjectRelativeNames(connection.error().message, m_project.folder));
    const CertificateReport report = checkCertificates(*connection, m_options.now);
    // the captions of the settings dialog's TLS rows
    const int captions[kTlsRoleCount] = {559, 5246, 563, 565};
    // only the files the chosen authentications use
    const bool used[kTlsRoleCount] = {p.TLS_En_Server_Auth, p.TLS_En_Client_Auth,
                                      p.TLS_En_Client_Auth, p.TLS_En_Client_Auth};
    const auto date = [](const QDateTime &time) {
        return time.isValid() ? time.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm 'UTC'"))
                              : QString();
    };
    for (int i = 0; i < kTlsRoleCount; ++i) {
        if (!used[i])
            continue;
        const CertificateStatus &file = report.files[size_t(i)];
        html += heading(2, m_s[captions[i]]);
        std::vector<Row> rows{{m_s[ReportText::kFile], file.fileName.isEmpty()
                                                           ? m_s[ReportText::kNoCertificateFile]
                                                           : file.fileName}};
        if (!file.subject.isEmpty()) {
            rows.push_back({m_s[ReportText::kSubject], file.subject});
            rows.push_back({m_s[ReportText::kIssuer], file.issuer});
            rows.push_back({m_s[ReportText::kValidFrom], date(file.validFrom)});
            rows.push_back({m_s[ReportText::kValidUntil], date(file.validUntil)});
        }
        if (!file.fileName.isEmpty())
            rows.push_back({m_s[ReportText::kStatus],
                            withProjectRelativeNames(file.summary, m_project.folder)});
        html += settingsTable(rows);
    }
    return html;
}

QString ReportBuilder::gridTable(DataTable table, int page, std::span<const int> headers) const
{
    QString html = heading(2, m_s[page]);
    const GridTable *grid = projectTable(m_project, table);
    if (!grid)
        return html;
    QList<int> columns;
    QStringList headerTexts;
    for (int column = 0; column < grid->columnCount(); ++column)
        if (grid->kind(column) != ColumnKind::Hidden) {
            columns.append(column);
            headerTexts.append(column < int(headers.size()) ? m_s[headers[size_t(column)]]
                                                            : QString());
        }
    const int used = usedTableRows(table, *grid);
    if (used == 0)
        return html + paragraph(m_s[ReportText::kNoRows]);
    std::vector<QStringList> rows;
    rows.reserve(size_t(used));
    for (int row = 1; row <= used; ++row) {
        QStringList cells;
        cells.reserve(columns.size());
        for (int column : columns)
            cells.append(column == 0 ? QString::number(row) : grid->cell(row, column));
        rows.push_back(std::move(cells));
    }
    return html + tableHtml(headerTexts, rows);
}

// The tables of each document in the order of its editor.
QString ReportBuilder::topics() const
{
    QString html = heading(1, m_s[ReportText::kTopics], true);
    html += gridTable(DataTable::Publish, kPublishPageString, kPublishHeaderStrings);
    html += gridTable(DataTable::Subscribe, kSubscribePageString, kSubscribeHeaderStrings);
    return html;
}

QString ReportBuilder::canopen() const
{
    QString html = heading(1, m_s[ReportText::kCanopenTables], true);
    html += heading(2, m_s[ReportText::kSdoServerTable]);
    html +=
        gridTable(DataTable::SdoServerRead, kSdoServerReadPageString, kSdoServerReadHeaderStrings);
    html += gridTable(DataTable::SdoServerWrite, kSdoServerWritePageString,
                      kSdoServerWriteHeaderStrings);
    html += heading(2, m_s[ReportText::kSdoClientTable]);
    html +=
        gridTable(DataTable::SdoClientRead, kSdoClientReadPageString, kSdoClientReadHeaderStrings);
    html += gridTable(DataTable::SdoClientWrite, kSdoClientWritePageString,
                      kSdoClientWriteHeaderStrings);
    html += heading(2, m_s[ReportText::kPdoTable]);
    html += gridTable(DataTable::PdoReceive, kPdoReceivePageString, kPdoReceiveHeaderStrings);
    html += gridTable(DataTable::PdoTransmit, kPdoTransmitPageString, kPdoTransmitHeaderStrings);
    return html;
}

// The editor page that shows each table, for the legend.
int pageString(DataTable table)
{
    switch (table) {
    case DataTable::Publish:
        return kPublishPageString;
    case DataTable::Subscribe:
        return kSubscribePageString;
    case DataTable::SdoServerRead:
        return kSdoServerReadPageString;
    case DataTable::SdoServerWrite:
        return kSdoServerWritePageString;
    case DataTable::SdoClientRead:
        return kSdoClientReadPageString;
    case DataTable::SdoClientWrite:
        return kSdoClientWritePageString;
    case DataTable::PdoReceive:
        return kPdoReceivePageString;
    case DataTable::PdoTransmit:
        break;
    }
    return kPdoTransmitPageString;
}

QString ReportBuilder::map() const
{
    QString html = heading(1, m_s[ReportText::kMap], true);
    html += QStringLiteral("<p>") + kMapMark + QStringLiteral("</p>");
    // one swatch per table, in table order, four a line
    html += QStringLiteral("<table class=\"legend\" cellspacing=\"2\" cellpadding=\"2\"><tr>");
    int at = 0;
    for (const DataTableInfo &info : kDataTables) {
        if (at > 0 && at % 4 == 0)
            html += QStringLiteral("</tr><tr>");
        html += QStringLiteral("<td bgcolor=\"%1\" width=\"12\">&nbsp;&nbsp;&nbsp;</td>"
                               "<td>%2 (%3)</td>")
                    .arg(DataArrayMapPicture::tableColour(info.table).name(),
                         escaped(m_s[pageString(info.table)].trimmed()),
                         escaped(m_s[info.access == DataAccess::Read ? ReportText::kRead
                                                                     : ReportText::kWrite]));
        ++at;
    }
    html += QStringLiteral("</tr></table>");
    return html + paragraph(m_s[ReportText::kMapNote]);
}

QString ReportBuilder::findings(const QList<Finding> &found) const
{
    QString html = heading(1, m_s[ReportText::kFindings], true);
    if (found.isEmpty())
        return html + paragraph(m_s[ReportText::kNothingFound]);
    int errors = 0;
    std::vector<QStringList> rows;
    rows.reserve(size_t(found.size()));
    // errors first, as the Project Check window lists them
    for (FindingSeverity severity : {FindingSeverity::Error, FindingSeverity::Warning})
        for (const Finding &finding : found) {
            if (finding.severity != severity)
                continue;
            errors += severity == FindingSeverity::Error;
            rows.push_back({m_s[severity == FindingSeverity::Error ? ReportText::kError
                                                                   : ReportText::kWarning],
                            projectFileName(finding.document), findingPlace(finding),
                            withProjectRelativeNames(finding.sentence, m_project.folder)});
        }
    html += paragraph(m_s[ReportText::kCounts].arg(errors).arg(found.size() - errors));
    return html + tableHtml({m_s[ReportText::kStatus], m_s[ReportText::kDocument],
                             m_s[ReportText::kPlace], m_s[ReportText::kMessage]},
                            rows);
}

const char kStyle[] = "h1 { font-size: 14pt; color: #303030; margin-top: 0px; margin-bottom: 8px; }"
                      "h1.title { font-size: 24pt; margin-top: 120px; }"
                      "h2 { font-size: 10.5pt; color: #303030; margin-top: 14px; "
                      "margin-bottom: 4px; }"
                      "p { margin-top: 2px; margin-bottom: 4px; }"
                      "p.name { font-size: 18pt; margin-bottom: 40px; }"
                      "table.grid { font-size: 6pt; border-color: #a0a0a0; }"
                      "table.settings { font-size: 8.5pt; border-color: #a0a0a0; }"
                      "table.titlepage { font-size: 10pt; }"
                      "td.hash { font-family: monospace; font-size: 8pt; }"
                      "th { background-color: #e8e6da; font-weight: bold; text-align: left; }"
                      "table.legend { font-size: 8pt; }";

// The page of the laid-out document at height y.
int pageAt(qreal y, qreal pageHeight)
{
    return int(y / pageHeight);
}

// The page of a block's first line in the laid-out document (its rectangle may reach over
// into the next page).
int pageOfFirstLine(const QTextBlock &block, const QRectF &rect, qreal pageHeight)
{
    const QTextLayout *lines = block.layout();
    const qreal height =
        lines && lines->lineCount() > 0 ? lines->lineAt(0).height() : rect.height();
    return pageAt(rect.top() + height / 2, pageHeight);
}

// A heading, or a run of headings, at the foot of a page whose text begins on the next one
// moves to that page too; one that already begins its page stays (its text is taller than a
// page). Each move invalidates the layout from the heading on, and the rectangles asked for
// afterwards are those of the new layout, so one pass through the blocks suffices.
void keepHeadingsWithTheirText(QTextDocument &document)
{
    QAbstractTextDocumentLayout *layout = document.documentLayout();
    const qreal pageHeight = document.pageSize().height();
    QTextBlock block = document.begin();
    while (block.isValid()) {
        if (block.blockFormat().headingLevel() == 0) {
            block = block.next();
            continue;
        }
        const QTextBlock first = block;
        while (block.isValid() && block.blockFormat().headingLevel() > 0)
            block = block.next();
        // block: the first text after the headings, if any
        if (!block.isValid())
            break;
        if (first.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            continue;
        const int headingPage =
            pageOfFirstLine(first, layout->blockBoundingRect(first), pageHeight);
        if (pageOfFirstLine(block, layout->blockBoundingRect(block), pageHeight) == headingPage)
            continue;
        const QTextBlock before = first.previous();
        if (!before.isValid() ||
            pageAt(layout->blockBoundingRect(before).bottom() - 1, pageHeight) < headingPage)
            continue;
        QTextBlockFormat breakBefore;
        breakBefore.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        QTextCursor(first).mergeBlockFormat(breakBefore);
    }
}

} // namespace

Result<QByteArray> commissioningReport(const QString &projectFolder, const StringTable &strings,
                                       const ReportOptions &options)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return Error{QStringLiteral("the report needs a QGuiApplication to paint its pages")};
    const Project project = Project::load(projectFolder);
    for (ProjectFile file : kProjectFiles)
        if (const std::optional<Error> error = project.loadError(file))
            return *error;

    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    QPdfWriter writer(&pdf);
    const QString name = configurationName(project.folder);
    writer.setTitle(strings[ReportText::kTitle] + QStringLiteral(" \u2013 ") + name);
    writer.setCreator(QStringLiteral("dizazuredo %1").arg(QLatin1String(kConfiguratorVersion)));
    writer.setResolution(300);
    writer.setPageLayout(QPageLayout(QPageSize(options.pageSize), QPageLayout::Portrait,
                                     QMarginsF(15, 15, 15, 12), QPageLayout::Millimeter));

    QPainter painter;
    if (!painter.begin(&writer))
        return Error{QStringLiteral("the PDF writer cannot start a page")};
    // the footer's line below the text of each page
    const qreal footerHeight = writer.resolution() * 10.0 / 25.4;
    const QSizeF page(writer.width(), writer.height() - footerHeight);

    QTextDocument document;
    document.documentLayout()->setPaintDevice(&writer);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(9);
    // no ligatures: "fi" stays two letters, so a search of the PDF finds "certificate"
    font.setStyleStrategy(QFont::PreferNoShaping);
    document.setDefaultFont(font);
    QTextOption wrapping;
    // long topics and checksums have no blanks to break at
    wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(wrapping);
    document.setDefaultStyleSheet(QLatin1String(kStyle));
    document.setDocumentMargin(0);
    document.setPageSize(page);

    const DataArrayMap map = DataArrayMap::build(project);
    const ReportBuilder builder(project, strings, options);
    // the pieces in the order of the report
    QString html = QStringLiteral("<html><body>");
    html += builder.titlePage();
    html += builder.settings();
    html += builder.certificates();
    html += builder.topics();
    html += builder.canopen();
    html += builder.map();
    html += builder.findings(checkProject(project, map, strings));
    document.setHtml(html + QStringLiteral("</body></html>"));

    MapPictureObject picture(map, strings[ReportText::kInArea], strings[ReportText::kOutArea]);
    document.documentLayout()->registerHandler(MapPictureObject::kType, &picture);
    QTextCursor mark = document.find(kMapMark);
    if (!mark.isNull()) {
        QTextCharFormat format;
        format.setObjectType(MapPictureObject::kType);
        mark.insertText(QString(QChar::ObjectReplacementCharacter), format);
    }
    keepHeadingsWithTheirText(document);

    const int pages = document.pageCount();
    QFont footerFont = font;
    footerFont.setPointSizeF(8);
    for (int index = 0; index < pages; ++index) {
        if (index > 0)
            writer.newPage();
        painter.save();
        const QRectF body(0, index * page.height(), page.width(), page.height());
        painter.translate(0, -body.top());
        // only the page's height is cut: a table's right border may stand on the margin
        painter.setClipRect(body.adjusted(-body.width(), 0, body.width(), 0));
        QAbstractTextDocumentLayout::PaintContext context;
        // A line is drawn where it touches the clip, and in a PDF a line drawn outside the
        // painter's clip is hidden but stays in the page's text: the line that begins the next
        // page, at this page's foot or a fraction of a pixel above it, would be found on both.
        // A point in from each edge keeps it out; every line is several points high.
        const qreal point = writer.resolution() / 72.0;
        context.clip = body.adjusted(0, point, 0, -point);
        document.documentLayout()->draw(&painter, context);
        painter.restore();

        painter.setFont(footerFont);
        painter.setPen(QColor(90, 90, 90));
        const QRectF footer(0, page.height(), page.width(), footerHeight);
        painter.drawLine(footer.topLeft() + QPointF(0, footerHeight * 0.25),
                         footer.topRight() + QPointF(0, footerHeight * 0.25));
        painter.drawText(footer, Qt::AlignLeft | Qt::AlignBottom, name);
        painter.drawText(footer, Qt::AlignRight | Qt::AlignBottom,
                         strings[ReportText::kPage].arg(index + 1).arg(pages));
    }
    if (!painter.end())
        return Error{QStringLiteral("the PDF writer cannot finish the document")};
    return pdf.data();
}

Status writeCommissioningReport(const QString &projectFolder, const QString &path,
                                const StringTable &strings, const ReportOptions &options)
{
    const Result<QByteArray> pdf = commissioningReport(projectFolder, strings, options);
    if (!pdf)
        return pdf.error();
    return writeFileAtomically(path, *pdf);
}

#include "commissioning_report.moc"
