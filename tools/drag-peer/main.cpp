// A plain Qt program as the other side of a drag, in a frameless window at a place the tests choose.
//
//   drag-peer source X Y TYPE=VALUE...   drags the values (UTF-8 text) under their MIME types once the
//                                        left button is pressed in the window, then prints
//                                        "effect N" (0 none, 1 copy, 2 move, 4 link) and ends
//   drag-peer target X Y                 takes any drop as a copy: prints "enter", "over" for each move,
//                                        then "text HEX" (what QMimeData::text answers, when
//                                        QMimeData::hasText says there is text), "urls URL..."
//                                        and "format TYPE HEX" for each type, "dropped", and ends
//
// It prints "ready" once the window is on the screen. Lines go to standard output at once.
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <cstdio>
#include <cstring>

namespace {

void Say(const QByteArray& line) {
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

class Peer : public QWidget {
public:
    Peer(bool source, QMimeData* offer) : FSource(source), FOffer(offer) {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        setAcceptDrops(!source);
        setAutoFillBackground(true);
        QPalette palette;
        palette.setColor(QPalette::Window, source ? Qt::darkGreen : Qt::darkBlue);
        setPalette(palette);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!FReady) {
            FReady = true;
            Say("ready");
        }
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (!FSource || event->button() != Qt::LeftButton || FOffer == nullptr)
            return;
        auto* drag = new QDrag(this);
        drag->setMimeData(FOffer);
        FOffer = nullptr;
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
        Say("effect " + QByteArray::number(action == Qt::TargetMoveAction ? 2 : int(action)));
        QTimer::singleShot(0, qApp, &QApplication::quit);
    }
    void dragEnterEvent(QDragEnterEvent* event) override {
        Say("enter");
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
    void dragMoveEvent(QDragMoveEvent* event) override {
        Say("over");
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
    void dropEvent(QDropEvent* event) override {
        const QMimeData* mime = event->mimeData();
        // As most programs do: text only when the drop says it has some.
        if (mime->hasText())
            Say("text " + mime->text().toUtf8().toHex());
        QByteArray urls = "urls";
        for (const QUrl& url : mime->urls())
            urls += " " + url.toEncoded();
        Say(urls);
        for (const QString& type : mime->formats())
            Say("format " + type.toUtf8() + " " + mime->data(type).toHex());
        event->setDropAction(Qt::CopyAction);
        event->accept();
        Say("dropped");
        QTimer::singleShot(0, qApp, &QApplication::quit);
    }

private:
    bool FSource;
    QMimeData* FOffer; // handed to the drag, which owns it then
    bool FReady = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const bool source = argc >= 4 && std::strcmp(argv[1], "source") == 0;
    if (!source && !(argc == 4 && std::strcmp(argv[1], "target") == 0)) {
        std::fprintf(stderr, "usage: drag-peer source X Y TYPE=VALUE... | drag-peer target X Y\n");
        return 2;
    }
    QMimeData* offer = nullptr;
    if (source) {
        offer = new QMimeData;
        for (int i = 4; i < argc; ++i) {
            const QByteArray pair(argv[i]);
            const qsizetype at = pair.indexOf('=');
            if (at > 0)
                offer->setData(QString::fromUtf8(pair.left(at)), pair.mid(at + 1));
        }
    }
    Peer peer(source, offer);
    peer.setGeometry(std::atoi(argv[2]), std::atoi(argv[3]), 300, 200);
    peer.show();
    return application.exec();
}
