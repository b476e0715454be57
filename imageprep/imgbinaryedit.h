#pragma once
// The black/white threshold editor window. The main window creates one without
// parent and reuses it for every job: it hands over a picture (LoadImage or
// SetImage), the user moves the threshold slider, and Finish writes
// "black_white.jpg" in the working folder and emits SigBlackWhite(). The last
// applied threshold is kept in "Slice.ini" (group "Slice", key "thread_hold").
// In gray mode the result is the picture as 8-bit grayscale instead, laid onto
// white, so transparent parts stay background.
// The raster look of the job (raster/rasteroptions.h) shapes the result: a
// black/white job with the threshold is thresholded after its tone curve; a
// black/white job with a dither, and a gray job, get the picture in grays as
// it is (the converter applies the tone and the dither at the burn
// resolution), and the result preview shows the picture as it will burn.
// The first picture (no threshold stored yet) starts at Otsu's threshold of
// that picture. While the thresholded picture has nothing dark the window says
// so and Finish is disabled.
// The pixel work lives in threshold.h. GUI thread only. Pictures are read
// through common/picturefile.h; an unreadable picture gives a null result
// without a word (the main window checks the user's file when it is opened).
// A result that cannot be written (a full disk) leaves no cut file, is told
// as a warning notice with the cause, and SigBlackWhite is then not emitted.

#include "raster/rasteroptions.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>

namespace Ui {
class ImgBinaryEdit;
}

class ImgBinaryEdit : public QWidget {
    Q_OBJECT
public:
    explicit ImgBinaryEdit(QWidget *parent = nullptr);
    ~ImgBinaryEdit() override;

    void LoadImage(QString path);
    void SetImage(QImage image);
    void ShowThresholdControls(bool);
    // Gray job: the result is the picture in grays on white, never thresholded.
    // Called before the editor has a picture, it applies to the next one.
    void SetGrayMode(bool on);
    // A picture that is black and white already (a QR code): it becomes the
    // source and the result as it is, and is finished at once, as Finish does
    // (the threshold and Slice.ini are left alone, the window is not shown).
    void FinishWith(const QImage &blackWhite);
    // Width in pixels of the picture being edited (0 without one).
    int SourceWidth() const;
    // The raster settings of the job, and its placed mm per pixel (0: not
    // known yet; the preview is then at the picture's own pixels). Applied at
    // once to the picture at hand, and to the next one.
    void SetRasterLook(const RasterOptions &options, double scale = 0);
    // What Finish writes: the thresholded (or gray) picture (null without one).
    const QImage &Result() const { return resultImage; }

    // An editor that is never shown (the command line's) skips its two
    // preview pictures, which cost more than the threshold on a big picture.
    void SetPreviewsShown(bool shown) { previewsShown = shown; }
    // With `keep`, Finish also keeps the working picture as reading its file
    // back would give it (decoded beside the write): WrittenPicture().
    void KeepWrittenPicture(bool keep) { keepWritten = keep; }
    const QImage &WrittenPicture() const { return writtenPicture; }

    // Sets every text of the window again through the translation lookup.
    void Retranslate();

    // The threshold applied last, and whether its picture has nothing dark.
    int Threshold() const;
    // The threshold the result is the source thresholded at; none for a gray
    // result, a picture finished as it was handed over, and the inverted and
    // border results (a job made again from the source needs the result).
    std::optional<int> ResultThreshold() const;
    bool NothingDark() const { return nothingDark; }

signals:
    void SigBlackWhite();

public slots:
    void SlotSliderValueChanged(int value);
    void on_btnLoad_clicked();
    void on_btnAdaptive_clicked();
    void on_horizontalSlider_sliderMoved(int position);
    void on_btnSavr_clicked();
    void on_btnVacf_clicked();
    void on_btnBorder_clicked();
    void on_btnFinish_clicked();
    void SlotHorizontalSliderValueChanged(int value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void StartWithSource();
    void ApplyThreshold(int t);
    void ShowSource();
    void ShowResult(const QImage &image);
    // A gray job, or a black/white one with a dither: the result is the
    // picture in grays, the preview what will burn.
    void ApplyGrayResult();
    bool Dithered() const;
    void ShowNothingDark(bool nothing);

    Ui::ImgBinaryEdit *ui;
    QImage sourceImage; // 32-bit: ARGB32, or RGB32 as it was handed over (8-bit gray in a gray job)
    QImage resultImage; // what Finish saves
    bool grayForNextPicture = false; // SetGrayMode(true) came before the picture
    bool grayMode = false;           // the picture at hand is made gray
    RasterOptions look;              // the job's raster settings
    double lookScale = 0;            // mm per picture pixel, 0 when not placed
    int darkestGray = 256;           // DarkestGray of the source (threshold jobs)
    bool nothingDark = false;
    int resultThreshold = -1;  // the result is the source thresholded at it (-1: it is not)
    bool previewsShown = true;
    bool keepWritten = false;
    QImage writtenPicture;  // the working picture as read back (KeepWrittenPicture)
};
