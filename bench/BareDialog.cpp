// The yardstick of the start-up measurement (bench/startup_vs_dialog.sh): a
// bare Qt dialog, shown as soon as the Qt application exists.

#include <QApplication>
#include <QDialog>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Bare dialog"));
    dialog.resize(400, 300);
    dialog.show();
    return app.exec();
}
