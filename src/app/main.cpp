#include <QApplication>
#include <QMainWindow>
#include <clocale>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Numbers in files and on screen always use "." whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Bramblet"));
    w.resize(1024, 700);
    w.show();
    return app.exec();
}
