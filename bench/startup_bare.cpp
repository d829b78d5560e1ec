// The floor of any Qt program's start: a bare application object, gone at once.

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    return 0;
}
