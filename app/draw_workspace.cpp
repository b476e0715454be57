// The main window's side of the workspace: the size and position boxes of the
// artwork, and the undo history. The workspace pushes its own changes of the
// artwork (placing, removing, moving, scaling) to the window's undo stack; the
// window adds the job's state around them (the file the artwork came from, the
// working picture and drawing on disk, the mode), so that undoing a deletion
// brings back an artwork that exports as it did.
#include "app/draw.h"
#include "ui_draw.h"

#include "app/jobexport.h"
#include "imageprep/imgbinaryedit.h"
#include "workspace/artworkgeometry.h"
#include "workspace/pgraphicsscene.h"
#include "workspace/placement.h"
#include "workspace/renderform.h"

#include <QFile>
#include <QSaveFile>
#include <QUndoStack>

namespace {

struct WorkingFileBytes {
    bool present = false;
    QByteArray bytes;
};

WorkingFileBytes ReadWorkingFile(const QString &name)
{
    QFile file(name);
    WorkingFileBytes read;
    read.present = file.open(QIODevice::ReadOnly);
    if (read.present)
        read.bytes = file.readAll();
    return read;
}

void RestoreWorkingFile(const QString &name, const WorkingFileBytes &file)
{
    if (!file.present) {
        QFile::remove(name);
        return;
    }
    QSaveFile out(name);
    if (out.open(QIODevice::WriteOnly) && out.write(file.bytes) == file.bytes.size())
        out.commit();
}

}  // namespace

// What a step of the history must bring back besides the workspace's items.
struct Draw::JobState {
    QString sourceFile;
    QString artworkFile;
    QImage textImage;
    bool effectPicture = false;
    int placedPixelWidth = 0;
    int mode = 0;  // 0 outline, 1 gray, 2 black/white
    WorkingFileBytes picture;
    WorkingFileBytes drawing;
};

namespace {

// The job's state before and after a step; the first redo (when the step is
// pushed, after it happened) changes nothing.
class JobStateCommand : public QUndoCommand {
public:
    using Restore = std::function<void(const Draw::JobState &)>;
    JobStateCommand(Draw::JobState before, Draw::JobState after, Restore restore)
        : before(std::move(before)), after(std::move(after)), restore(std::move(restore))
    {
    }
    void redo() override
    {
        if (!first)
            restore(after);
        first = false;
    }
    void undo() override { restore(before); }

private:
    Draw::JobState before;
    Draw::JobState after;
    Restore restore;
    bool first = true;
};

}  // namespace

Draw::HistoryStep::HistoryStep(Draw *window, const QString &text, bool whenEmpty) : window(window)
{
    if (!whenEmpty && !window->HasJob())
        return;
    before = std::make_unique<JobState>(window->CaptureJobState());
    window->undoStack->beginMacro(text);
}

Draw::HistoryStep::~HistoryStep()
{
    if (!before)
        return;
    Draw *w = window;
    w->undoStack->push(new JobStateCommand(*before, w->CaptureJobState(),
                                           [w](const JobState &state) { w->RestoreJobState(state); }));
    w->undoStack->endMacro();
}

Draw::JobState Draw::CaptureJobState() const
{
    JobState state;
    state.sourceFile = sourceFile;
    state.artworkFile = artworkFile;
    state.textImage = textImage;
    state.effectPicture = effectPicture;
    state.placedPixelWidth = placedPixelWidth;
    state.mode = ui->radioButtonGray->isChecked() ? 1 : ui->radioButtonBlackWhite->isChecked() ? 2 : 0;
    state.picture = ReadWorkingFile(JobExport::kWorkingPicture);
    state.drawing = ReadWorkingFile(JobExport::kWorkingDrawing);
    return state;
}

bool Draw::HasJob() const
{
    return renderForm->scene()->CurrentArtwork() || !sourceFile.isEmpty() || !textImage.isNull()
        || QFile::exists(JobExport::kWorkingPicture) || QFile::exists(JobExport::kWorkingDrawing);
}

void Draw::RestoreJobState(const JobState &state)
{
    sourceFile = state.sourceFile;
    artworkFile = state.artworkFile;
    textImage = state.textImage;
    effectPicture = state.effectPicture;
    placedPixelWidth = state.placedPixelWidth;
    // Checking a radio does not run the mode handler (it answers clicks).
    QRadioButton *mode[] = {ui->radioButtonOut, ui->radioButtonGray, ui->radioButtonBlackWhite};
    mode[state.mode]->setChecked(true);
    RestoreWorkingFile(JobExport::kWorkingPicture, state.picture);
    RestoreWorkingFile(JobExport::kWorkingDrawing, state.drawing);
    UpdateTitle();
    ClearEstimate();
}

void Draw::ShowJobSize(const QSizeF &size)
{
    jobSize = size;
    const bool placed = size.width() > 0 && size.height() > 0;
    ui->w_line->setText(placed ? Placement::DisplayText(size.width()) : QString());
    ui->h_line->setText(placed ? Placement::DisplayText(size.height()) : QString());
}

// X and Y are machine coordinates of the artwork's bottom-left corner: from
// the work area's left edge and from its bottom edge (the machine's origin).
void Draw::UpdatePositionFields()
{
    const QRectF r = PGraphicsScene::ArtworkSceneRect(renderForm->scene()->CurrentArtwork());
    if (r.isNull()) {
        ui->x_line->clear();
        ui->y_line->clear();
        ShowJobSize(QSizeF());
        return;
    }
    ui->x_line->setText(Placement::DisplayText(r.left()));
    ui->y_line->setText(Placement::DisplayText(ArtworkGeometry::kAreaHeight - r.bottom()));
}

void Draw::OnArtworkChanged()
{
    ClearEstimate();
    UpdatePositionFields();
    UpdateTitle();
}

void Draw::ApplyTypedPosition()
{
    PGraphicsScene *scene = renderForm->scene();
    QGraphicsItem *item = scene->CurrentArtwork();
    bool xOk = false;
    bool yOk = false;
    const double x = ui->x_line->text().toDouble(&xOk);
    const double y = ui->y_line->text().toDouble(&yOk);
    if (!item || !xOk || !yOk) {
        if (!item)
            AppendLog(Pick("请选择图片!!!", "Please select the image!!!", "이미지를 선택하세요!!!"));
        UpdatePositionFields();
        return;
    }
    const QRectF r = PGraphicsScene::ArtworkSceneRect(item);
    scene->MoveArtworkTo(item, QPointF(x, ArtworkGeometry::kAreaHeight - y - r.height()));
    UpdatePositionFields();
}

void Draw::on_x_line_returnPressed() { ApplyTypedPosition(); }
void Draw::on_y_line_returnPressed() { ApplyTypedPosition(); }

void Draw::SetUpHistory()
{
    undoStack = new QUndoStack(this);
    // Each step keeps the job's working picture and drawing; a few dozen are plenty.
    undoStack->setUndoLimit(50);
    renderForm->scene()->SetUndoStack(undoStack);
    connect(renderForm->scene(), &PGraphicsScene::SigArtworkChanged, this, &Draw::OnArtworkChanged);
}

QUndoStack *Draw::UndoStack() const
{
    return undoStack;
}
