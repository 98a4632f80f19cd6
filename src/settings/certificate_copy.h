#pragma once

#include "base/result.h"

// Qt
#include <QString>

// Where a certificate or key file chosen for the TLS panel goes: the settings keep only its
// name, and the file itself lives in the Certificates folder of the project.
struct CertificatePlacement
{
    QString name;   // the chosen file's name without its folder
    QString target; // Certificates folder joined with name
    // The chosen file is target already; letter case is ignored where the file system
    // ignores it.
    bool inPlace = false;
    bool targetExists = false;
};

// Where chosen (a file path) would be copied in certificatesFolder.
CertificatePlacement placeCertificate(const QString &certificatesFolder, const QString &chosen);

// Creates the Certificates folder with any missing parents; the error names the folder. A
// link in the folder's place is refused.
Status makeCertificatesFolder(const QString &certificatesFolder);

// Copies from into to, replacing any file there in one step: a failure leaves the old file as
// it was, and the error names both files and the cause.
Status copyCertificate(const QString &from, const QString &to);
