#include "app/ui/application_setup.h"

// Qt
#include <QApplication>

void setUpApplication()
{
    QApplication::setApplicationName(QStringLiteral("Dizazuredo"));
}
