#include "mqtt/ui/mqtt_set_topic_dialog.h"

#include "common/app_context.h"
#include "common/grid_table_model.h"
#include "mqtt/mqtt_topic_check.h"
#include "mqtt/ui/topic_template_dialog.h"

// Qt
#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>

namespace {

constexpr int kPublishHints[] = {719, 720, 721, 740, 741, 742, 764, 5002,
                                 765, 736, 782, 786, 787, 788, 722};
constexpr int kSubscribeHints[] = {729, 730, 731, 747,  748, 749, 770,
                                   771, 772, 773, 5003, 750, 732};

const GridPickList kPublishPickLists[] = {
    {MqttPublishColumn::QoS, {"0", "1", "2"}},
    {MqttPublishColumn::DataType, {"Int", "SInt", "Float", "String", "Base64"}},
    {MqttPublishColumn::Template, {"$VALUE$"}, true},
};
const GridPickList kSubscribePickLists[] = {
    {MqttSubscribeColumn::QoS, {"0", "1", "2"}},
    {MqttSubscribeColumn::DataType, {"Int", "SInt", "Float", "String", "Base64"}},
    {MqttSubscribeColumn::EthType, {"TCP", "UDP"}},
    {MqttSubscribeColumn::Template, {"$VALUE$"}, true},
};

const GridEditorDescription kDescription{
    "FMQTT_Set_Topic",
    700,
    723,
    QSize(TFMQTT_Set_Topic::kClientWidth, TFMQTT_Set_Topic::kClientHeight),
    {{{"TS_MQTT_Publish", "ACG_Pub", kPublishPageString, kPublishHeaderStrings, kPublishHints,
       kPublishPickLists},
      {"TS_MQTT_Subscribe", "ACG_Sub", kSubscribePageString, kSubscribeHeaderStrings,
       kSubscribeHints, kSubscribePickLists}}}};

int templateColumn(int page)
{
    return page == 0 ? int(MqttPublishColumn::Template) : int(MqttSubscribeColumn::Template);
}

} // namespace

TFMQTT_Set_Topic::TFMQTT_Set_Topic(AppContext &context, QWidget *parent)
    : DocumentEditor(context.gridEditorServices(), kDescription,
                     {&MqttTopicDocument::publish, &MqttTopicDocument::subscribe},
                     mqttTopicRowCheck, parent)
{
}

void TFMQTT_Set_Topic::buildWidgets()
{
    DocumentEditor::buildWidgets();
    for (int page = 0; page < kPageCount; ++page)
        grid(page)->takeDoubleClick(templateColumn(page));
}

QString TFMQTT_Set_Topic::documentPath() const
{
    return services().settings.documents.mqttSetTopic;
}

Status TFMQTT_Set_Topic::loadDocument(const QString &path)
{
    // Without a document the check box keeps its state.
    m_documentExists = QFileInfo::exists(path);
    return DocumentEditor::loadDocument(path);
}

void TFMQTT_Set_Topic::readExtras(const MqttTopicDocument &document)
{
    if (m_documentExists)
        m_allowCrLf->setChecked(document.allowCrLf);
}

void TFMQTT_Set_Topic::writeExtras(MqttTopicDocument &document) const
{
    document.allowCrLf = m_allowCrLf->isChecked();
}

QVariant TFMQTT_Set_Topic::extrasState() const
{
    return m_allowCrLf->isChecked();
}

void TFMQTT_Set_Topic::addControls(QHBoxLayout *buttonRow)
{
    m_allowCrLf = new QCheckBox(this);
    m_allowCrLf->setObjectName(QStringLiteral("CB_Allow_CR_LF"));
    buttonRow->insertSpacing(buttonRow->count() - 1, 12);
    buttonRow->insertWidget(buttonRow->count() - 1, m_allowCrLf);
}

void TFMQTT_Set_Topic::setLangExtras()
{
    m_allowCrLf->setText(str(799));
}

void TFMQTT_Set_Topic::dataCellDoubleClicked(int page, int row, int column)
{
    if (column == templateColumn(page))
        Show_Form_Topic(page, row, column);
}

void TFMQTT_Set_Topic::Show_Form_Topic(int page, int row, int column)
{
    if (!m_template)
        return;
    m_template->TopicTemplate = 1;
    m_template->Working_Mode = 0;
    m_template->Pub_Sub = page;
    m_template->setTemplateText(table(page).cell(row, column));
    if (m_template->exec() == QDialog::Accepted)
        model(page)->setCellText(row, column, m_template->templateText());
}
