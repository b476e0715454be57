#pragma once
// The image effects window: turns a source picture into a sketch, a stipple of
// dots (made by the outside program "voronoi"), an Atkinson dither, or keeps it
// unchanged for grayscale engraving. Confirming writes the result to
// "print.jpg" in the working folder and emits Sig_PrintImage("print.jpg").
// Created once by the main window without parent and hidden; SetSourceFile
// hands it the picture. The effects themselves live in sketch.h, dither.h and
// dotseffect.h. GUI thread only; the dots effect blocks until its program exits.

#include <QImage>
#include <QString>
#include <QWidget>

namespace Ui {
class AllKindPic;
}

class AllKindPic : public QWidget {
    Q_OBJECT
public:
    explicit AllKindPic(QWidget *parent = nullptr);
    ~AllKindPic() override;

    // Loads the picture at path as the source of the next effect, keeps the path
    // and shows the picture; any earlier result is dropped.
    void SetSourceFile(const QString &path);

    // Sets every text of the window again through the translation lookup.
    void Retranslate();

signals:
    void Sig_PrintImage(QString);

public slots:
    void on_btnApply_clicked();
    void on_comboBox_currentIndexChanged(int index);
    void on_btnCarv_clicked();

private:
    void SketchEffect();
    void DotsEffect();
    void DitherEffect();
    void PreviewResult();

    Ui::AllKindPic *ui;
    QImage sourceImage;
    QString sourcePath;
    QImage resultImage; // null until an effect has run
};
