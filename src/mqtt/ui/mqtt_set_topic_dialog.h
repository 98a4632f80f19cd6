#pragma once

#include "common/ui/grid_editor_dialog.h"
#include "mqtt/mqtt_topic_check.h"
#include "mqtt/mqtt_topic_document.h"

struct AppContext;

class QCheckBox;
class TFTopicTemplate;

// The MQTT topic dialog (TFMQTT_Set_Topic): the publish and the subscribe table of
// MQTT_Set_Topic.xml on two pages, 1024 rows each, and the option that lets templates keep
// their line breaks. A double click on a template cell opens the template dialog on it.
class TFMQTT_Set_Topic : public DocumentEditor<MqttTopicDocument>
{
    Q_OBJECT

public:
    static constexpr int kClientWidth = 1100;
    static constexpr int kClientHeight = 337;

    explicit TFMQTT_Set_Topic(AppContext &context, QWidget *parent = nullptr);

    // The template dialog that Show_Form_Topic opens; without one a double click on a
    // template cell does nothing more.
    void setTemplateDialog(TFTopicTemplate *dialog) { m_template = dialog; }
    // Opens the template dialog on the template cell (row, column) of page; on OK the cell
    // takes the edited text.
    void Show_Form_Topic(int page, int row, int column);

    QCheckBox *CB_Allow_CR_LF() const
    {
        ensureBuilt();
        return m_allowCrLf;
    }

protected:
    void buildWidgets() override;
    QString documentPath() const override;
    Status loadDocument(const QString &path) override;
    void readExtras(const MqttTopicDocument &document) override;
    void writeExtras(MqttTopicDocument &document) const override;
    void addControls(QHBoxLayout *buttonRow) override;
    void setLangExtras() override;
    void dataCellDoubleClicked(int page, int row, int column) override;
    QVariant extrasState() const override;

private:
    QCheckBox *m_allowCrLf = nullptr;
    TFTopicTemplate *m_template = nullptr;
    bool m_documentExists = false;
};
