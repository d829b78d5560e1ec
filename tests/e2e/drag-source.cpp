// A file manager's part in a drag: a small window that, pressed, drags the files named on its
// command line (as file URLs) until the button is released over a target.
//
//     drag-source X Y FILE...
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <cstdio>

class Source : public QWidget {
public:
    explicit Source(QList<QUrl> files) : files(std::move(files))
    {
        setWindowTitle(QStringLiteral("Drag source"));
        resize(80, 60);
    }

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        auto* data = new QMimeData;
        data->setUrls(files);
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        const Qt::DropAction done = drag->exec(Qt::CopyAction);
        std::printf("%s\n", done == Qt::CopyAction ? "copied" : "not dropped");
        std::fflush(stdout);
    }

private:
    QList<QUrl> files;
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QList<QUrl> files;
    for (int i = 3; i < argc; ++i)
        files << QUrl::fromLocalFile(QString::fromLocal8Bit(argv[i]));
    Source source(files);
    source.move(QString::fromLocal8Bit(argv[1]).toInt(), QString::fromLocal8Bit(argv[2]).toInt());
    source.show();
    return QApplication::exec();
}
