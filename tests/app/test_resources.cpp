// The embedded resources the program relies on at start-up load as what they are.
#include <QFile>
#include <QImage>
#include <QMovie>
#include <QTranslator>
#include <QtTest>

class ResourcesTest : public QObject {
    Q_OBJECT
private slots:
    void picturesLoad_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("size"); // empty: any size
        QTest::newRow("splash") << ":/img/earth.jpg" << QSize();
        QTest::newRow("icon") << ":/img/icon.png" << QSize();
        QTest::newRow("workspace background") << ":/img/background4.jpg" << QSize(867, 750);
    }

    void picturesLoad()
    {
        QFETCH(QString, path);
        QFETCH(QSize, size);
        const QImage image(path);
        QVERIFY2(!image.isNull(), qPrintable(path));
        if (!size.isEmpty())
            QCOMPARE(image.size(), size);
    }

    void waitingAnimationHasFrames()
    {
        QMovie movie(QStringLiteral(":/img/gif/wait.gif"));
        QVERIFY(movie.isValid());
        QVERIFY(movie.frameCount() > 1);
    }

    void styleSheetSetsDarkMainWindow()
    {
        QFile style(QStringLiteral(":/qdarkstyle/test.qss"));
        QVERIFY(style.open(QIODevice::ReadOnly | QIODevice::Text));
        const QString text = QString::fromUtf8(style.readAll()).simplified();
        QVERIFY(text.contains(QStringLiteral("QMainWindow")));
        QVERIFY(text.contains(QStringLiteral("rgb(50, 50, 50)")));
    }

    void translationsLoad_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("zh") << ":/bin_zh.qm";
        QTest::newRow("en") << ":/bin_en.qm";
        QTest::newRow("ko") << ":/bin_ko.qm";
    }

    void translationsLoad()
    {
        QFETCH(QString, path);
        QTranslator translator;
        QVERIFY(translator.load(path));
        QVERIFY(!translator.isEmpty());
    }
};

QTEST_MAIN(ResourcesTest)
#include "test_resources.moc"
