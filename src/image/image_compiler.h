#pragma once

#include "base/result.h"
#include "common/document_paths.h"
#include "image/canopen_tables.h"
#include "image/mqtt_config.h"
#include "image/parameter_block.h"
#include "project/project.h"

// Qt
#include <QByteArray>
#include <QString>

// The two device images of one configuration.
struct DeviceImages
{
    QByteArray bank1; // the parameter block, device address 0x07000, 2048 bytes
    QByteArray bank2; // the table area, device address 0x80000
};

// Turns the documents of a configuration into the two device images. Every run starts from
// a clean state, so nothing of an earlier run or configuration survives into the next one.
class ImageCompiler
{
public:
    static constexpr quint32 kParameterImageSize = 0x20000;
    static constexpr quint32 kTableImageSize = 0x80000;
    static constexpr quint32 kMqttAddress = 0x8E000;

    // The documents, bin folder and Certificates folder of the project folder projectFolder.
    static DocumentPaths pathsInProject(const QString &projectFolder);

    // Runs the whole compile from the documents at paths. A document that cannot be read, a
    // value the compile cannot take, or a configuration too large for the device gives an
    // error naming the document, the place and the text; nothing is written to disk.
    Result<DeviceImages> Compile_Image(const DocumentPaths &paths);
    // The same from a project already read (its parsed files; the typed documents are not
    // used, the compile reads every row element the files hold).
    Result<DeviceImages> Compile_Image(const Project &project);

    // Writes bank1.bin and bank2.bin into binFolder, and beside them the record of the pair
    // (pairRecordName). binFolder is created when it is missing; a link in its place is
    // refused. Both images reach the disk as temporaries before either old file is replaced,
    // so a failure (full disk, missing rights) leaves the old files as they were; a link at
    // either file's place is replaced, never written through. The error names the file and
    // the cause.
    static Status Write_Image_Files(const DeviceImages &images, const QString &binFolder);

    // The file in the bin folder that records the SHA-256 checksums of the pair written last,
    // in the form of sha256sum ("<hex>  bank1.bin" and "<hex>  bank2.bin").
    static QString pairRecordName();

    // Whether bank1.bin and bank2.bin in binFolder are the pair one Write_Image_Files put
    // there: an interrupted write can leave a new image beside an old one, which the updater
    // must never receive. The error says which file disagrees and asks for a new compile.
    static Status checkImagePair(const QString &binFolder);

    // The pair checkImagePair accepts, as read for that check, so that what runs is what was
    // checked.
    static Result<DeviceImages> readImagePair(const QString &binFolder);

private:
    void Init_Parameter_Block();
    void Init_CANopen_Tables();
    void Init_MQTT_Config();
    Status Load_Settings(const Project &project);
    Status Load_CANopen_Tables(const Project &project);
    Status Load_MQTT_Topics(const Project &project);
    Result<quint32> Store_CANopen_Tables(quint32 position);
    Result<quint32> Store_MQTT_Config(quint32 position);
    Result<quint32> Store_Parameter_Block(quint32 position);

    ParameterBlock m_block;
    CanopenTables m_canopen;
    MqttConfig m_mqtt;
    QByteArray m_parameterImage;
    QByteArray m_tableImage;
    quint32 m_parameterLength = 0;
    quint32 m_tableLength = 0;
};
