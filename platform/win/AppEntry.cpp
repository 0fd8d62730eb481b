#include "platform/win/AppEntry.h"

#include <QApplication>
#include <QMainWindow>

int AfxWinMain(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("KavoVideoMonitor"));
    QMainWindow frame;
    frame.setWindowTitle(QStringLiteral("KavoVideoMonitor"));
    frame.resize(1024, 768);
    frame.show();
    return app.exec();
}
