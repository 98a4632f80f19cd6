#pragma once

// Qt
#include <QIcon>

// The pictures of the main window's buttons, drawn at run time so that they stay sharp at
// any screen scale.
namespace ButtonIcons {

enum class Picture
{
    Information,
    Options,
    Close,
    NewConfiguration,
    OpenConfiguration,
    Communication,
    MqttTopics,
    SdoServer,
    SdoClient,
    PdoAccess,
    EdsFile,
    UpdateDevice,
    VirtualGateway,
    ProjectCheck,
    Compare,
    DeviceLibrary,
    Report,
};

QIcon icon(Picture picture);

} // namespace ButtonIcons
