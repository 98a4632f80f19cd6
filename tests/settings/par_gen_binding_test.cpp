#include "par_gen_dialog_support.h"

// Qt
#include <QSet>

using namespace ParGenTest;

namespace {

class ParGenBinding : public DialogFixture
{
};

// Every element of the document is edited by one control of its own, of the kind its form
// needs: an element without a control would be saved at its default whatever the document
// held, and two elements on one control would save the same value twice.
TEST_F(ParGenBinding, EveryElementHasOneControlOfItsKind)
{
    QSet<QWidget *> seen;
    for (const ParGenElement &element : parGenElements()) {
        QWidget *control = dialog->elementControl(QLatin1String(element.name));
        ASSERT_NE(control, nullptr) << element.name;
        EXPECT_FALSE(seen.contains(control))
            << element.name << " shares " << control->objectName().toStdString();
        seen.insert(control);
        switch (element.form) {
        case ParGenForm::Text:
        case ParGenForm::Octet:
            EXPECT_NE(qobject_cast<QLineEdit *>(control), nullptr) << element.name;
            break;
        case ParGenForm::Flag:
        case ParGenForm::NumericFlag:
            EXPECT_NE(qobject_cast<QCheckBox *>(control), nullptr) << element.name;
            break;
        case ParGenForm::Index:
        case ParGenForm::Item:
            EXPECT_NE(qobject_cast<QComboBox *>(control), nullptr) << element.name;
            break;
        }
    }
}

// The dotted addresses: the document's element and the dialog's octet fields, each without
// the octet's digit 1 ... 4.
struct AddressNames
{
    const char *element;
    const char *control;
};
constexpr AddressNames kAddresses[] = {
    {"Eth_Conn_Primary_DNS", "E_EthConn_Pri_DNS_IP"},
    {"Eth_Conn_Secondary_DNS", "E_EthConn_Sec_DNS_IP"},
    {"Ethernet_IP", "E_Ethernet_IP"},
    {"Ethernet_SM", "E_Ethernet_SM"},
    {"Ethernet_GAT", "E_Ethernet_GAT"},
    {"WiFi_IP", "E_WiFi2_IP1_IP"},
    {"WiFi_SM", "E_WiFi2_IP1_SM"},
    {"WiFi_GAT", "E_WiFi2_IP1_GAT"},
    {"WiFi_IP2_IP", "E_WiFi2_IP2_IP"},
    {"WiFi_IP2_SM", "E_WiFi2_IP2_SM"},
    {"WiFi_IP2_GAT", "E_WiFi2_IP2_GAT"},
    {"WiFi_DHCP_First_IP", "E_WiFi2_DHCP_First_IP"},
    {"WiFi_DHCP_SM", "E_WiFi2_DHCP_SM"},
};

// Octet 1 ... 4 of address number a of kAddresses, all 52 different, as the document holds
// them and as the user types them over: every one passes the check.
QString loadedOctet(int a, int octet)
{
    return QString::number(10 * (a + 1) + octet); // 11 ... 134
}
QString typedOctet(int a, int octet)
{
    return QString::number(140 + 8 * a + octet); // 141 ... 240
}

QString octetName(const char *prefix, int octet)
{
    return QString::fromLatin1(prefix) + QString::number(octet);
}

// The device modes show different panels, rows and greyed fields; the octets of every
// address must stay on their own elements in each of them.
struct ModeCase
{
    const char *name;
    const char *elements; // the switches of the mode, as document elements
};
void PrintTo(const ModeCase &c, std::ostream *os)
{
    *os << c.name;
}

const ModeCase kModes[] = {
    {"OnlyCable", "<Select_Device>0</Select_Device>"},
    {"CableAndWiFiAccessPoint",
     "<Select_Device>1</Select_Device><WiFi_Type>0</WiFi_Type><WiFi_EN_Gateway>1</WiFi_EN_Gateway>"
     "<WiFi_EN_DHCP>1</WiFi_EN_DHCP>"},
    {"CableAndWiFiStation", "<Select_Device>1</Select_Device><WiFi_Type>1</"
                            "WiFi_Type><WiFi_EN_Gateway>1</WiFi_EN_Gateway>"},
    {"CableAndMobile", "<Select_Device>2</Select_Device>"},
    {"NoDeviceSelected", "<Select_Device>7</Select_Device>"},
};

class AddressOctets : public DialogFixture, public ::testing::WithParamInterface<ModeCase>
{
};

// Four octet fields per address, each shown from and saved into its own element: a document
// whose octets all differ is shown field by field, every field is typed over with another
// value, and after OK each element of the saved document holds the value of its own field.
TEST_P(AddressOctets, StayOnTheirOwnElements)
{
    QByteArray document = "<Par_Gen>";
    document += GetParam().elements;
    // DNS and gateways switched on, so that the check reads them too.
    document += "<Eth_Conn_Enable_DNS>1</Eth_Conn_Enable_DNS><Ethernet_EN_GAT>1</Ethernet_EN_GAT>"
                "<NTP_Poll_Time>60</NTP_Poll_Time>";
    for (int a = 0; a < int(std::size(kAddresses)); ++a)
        for (int octet = 1; octet <= 4; ++octet) {
            const QByteArray element = octetName(kAddresses[a].element, octet).toLatin1();
            document +=
                "<" + element + ">" + loadedOctet(a, octet).toLatin1() + "</" + element + ">";
        }
    document += "</Par_Gen>";
    ASSERT_TRUE(writeFile(parGenPath(), document));

    ASSERT_TRUE(dialog->FormShow());

    for (int a = 0; a < int(std::size(kAddresses)); ++a)
        for (int octet = 1; octet <= 4; ++octet) {
            QLineEdit *field = edit(octetName(kAddresses[a].control, octet).toLatin1().constData());
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(field->text(), loadedOctet(a, octet)) << field->objectName().toStdString();
            field->setText(typedOctet(a, octet));
        }
    dialog->Btn_OKClick();

    ASSERT_TRUE(messages.shown.isEmpty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    const QByteArray saved = readFile(parGenPath());
    for (int a = 0; a < int(std::size(kAddresses)); ++a)
        for (int octet = 1; octet <= 4; ++octet) {
            const QByteArray element = octetName(kAddresses[a].element, octet).toLatin1();
            const QByteArray expected =
                "<" + element + ">" + typedOctet(a, octet).toLatin1() + "</" + element + ">";
            EXPECT_TRUE(saved.contains(expected)) << expected.constData();
        }
}

INSTANTIATE_TEST_SUITE_P(ParGenDialog, AddressOctets, ::testing::ValuesIn(kModes),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
