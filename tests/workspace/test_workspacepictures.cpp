// Pictures on the workspace come through the program's picture door: every
// accepted suffix places its picture, and an EXIF-turned photo is placed as
// it is seen, with its dark corner where a viewer shows it.
#include "workspacefixture.h"
#include "picturefixtures.h"
#include "workspace/pgraphicsscene.h"
#include "workspace/pixmapitem.h"

#include <QSignalSpy>

class WorkspacePicturesTest : public WorkingFolderSuite {
    Q_OBJECT

private slots:
    void placedAsSeen_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSizeF>("mm");
        QTest::addColumn<QString>("corner");
        const QSizeF wide(170, 85);
        const QSizeF tall(100, 200);
        QTest::newRow("webp") << "webp" << "p.webp" << wide << "top-left";
        QTest::newRow("tif") << "tiff" << "p.tif" << wide << "top-left";
        QTest::newRow("tiff") << "tiff" << "p.tiff" << wide << "top-left";
        QTest::newRow("gif") << "gif" << "p.gif" << wide << "top-left";
        QTest::newRow("jpg, EXIF 6") << "exif 6" << "o6.jpg" << tall << "top-right";
        QTest::newRow("jpeg, EXIF 3") << "exif 3" << "o3.jpeg" << wide << "bottom-right";
    }

    void placedAsSeen()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QSizeF, mm);
        QFETCH(QString, corner);
        QVERIFY(PictureFixtures::WriteCornerPicture(kind, name));
        PGraphicsScene scene;
        QSignalSpy logs(&scene, &PGraphicsScene::SigLog);
        scene.AddImageItem(name);
        QList<PixmapItem *> items;
        for (QGraphicsItem *item : scene.items()) {
            if (auto *picture = qgraphicsitem_cast<PixmapItem *>(item))
                items << picture;
        }
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.first()->ArtworkRect().size(), mm);
        QCOMPARE(PictureFixtures::DarkCorner(items.first()->pixmap().toImage()), corner);
        QCOMPARE(logs.size(), 0);
    }
};

QTEST_MAIN(WorkspacePicturesTest)
#include "test_workspacepictures.moc"
