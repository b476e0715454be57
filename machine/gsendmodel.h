#pragma once
// The G-code file reader of the job streamer. It hands out a job file's
// command lines one at a time, comments cut off and a line feed at the end,
// then "end", and it measures the file: the number of lines that begin with
// "G", the extent of the X/Y values of its plain G0/G1 moves (millimetres,
// computed in single precision), how many command lines it hands out, and the
// running time a ";TIME:seconds" comment states, where the file has one, or
// else the motion model's (gcode/linetimer.h) of the file as the one G-code
// reader reads it (gcode/gcodefile.h: memory is one line, whatever the file;
// no time for a file that holds a NUL byte or does not end), with the time
// reached every kTimeStep command lines (for the time left of a job under
// way).
//
// OpenJob measures in one pass before it returns. StartJob is for jobs of any
// size: the file is ready for NextCommand at once and the measuring pass runs
// on a thread of its own over a second handle to the file; SigMeasured tells
// when its figures are in (IsMeasured). Starting another job, or destroying
// the reader, stops a measuring pass that is still under way and waits for it.
//
// Thread: GUI thread (the measuring thread touches nothing of the object).
// Owns its file and stream; the file stays open from one job to the next.
// Failure: a file that does not open is reported on the debug log and reads
// as a file without lines.

#include <QFile>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QTextStream>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QThread;

class GSendModel : public QObject {
    Q_OBJECT
public:
    // What one pass over a job file finds.
    struct Measure {
        int commandCount = 0;     // lines beginning with "G"
        QRectF bounds;            // extent of the plain G0/G1 moves
        qint64 streamLines = 0;   // lines NextCommand hands out
        int estimatedSeconds = -1; // a ";TIME:" comment's, else the motion model's; -1 when unknown
        bool timeFromComment = false;  // estimatedSeconds is the ";TIME:" comment's
        std::vector<float> secondsAt;  // the motion model's time after every kTimeStep command lines
    };
    static constexpr int kTimeStep = 64;

    GSendModel();
    ~GSendModel() override;

    // Reads the file at path once (every line is announced through SigWrite)
    // and leaves the stream at the file's first line.
    void OpenJob(const QString &path);

    // Leaves the stream at the file's first line (or at line `fromLine`,
    // counted from 1 as in an editor) and measures the file on a thread of
    // its own; SigMeasured follows when the figures are in.
    void StartJob(const QString &path, qint64 fromLine = 1);

    // The next command line ending in "\n", or "end" once no command is left.
    // Comment lines, empty lines and "M109" lines are skipped; everything from
    // the last ";" of a line on is cut off.
    QString NextCommand();

    // Forgets the last command and the count.
    void ResetReader();

    QRectF JobBounds() const { return measure.bounds; }
    int CommandCount() const { return measure.commandCount; }
    QString CurrentCommand() const { return currentCommand; }
    // The file line (from 1) of the last command handed out.
    qint64 CurrentLine() const { return fileLine; }
    // Seconds the rest of the job takes after `done` command lines, by the
    // motion model (or the ";TIME:" comment's total spread evenly); -1 unknown.
    double SecondsLeft(qint64 done) const;
    bool IsMeasured() const { return measured; }
    bool IsReadable() const { return file.isOpen(); }
    QString FileName() const { return fileName; }
    qint64 StreamLineCount() const { return measure.streamLines; }
    int EstimatedSeconds() const { return measure.estimatedSeconds; }

    // One pass over the file at path; each line (without its line end) goes to
    // perLine when given. Stops early, with what it has, once stop is set.
    // Any thread.
    static Measure MeasureFile(const QString &path, const std::atomic<bool> &stop,
                               const std::function<void(const QString &)> &perLine = {});

signals:
    // One line of the job file as read, without its line end (OpenJob only).
    void SigWrite(QString);
    // The measuring pass of StartJob has finished.
    void SigMeasured();

private:
    void OpenStream(const QString &path);
    void StopMeasuring();
    static bool IsSkipped(const QString &line);

    QString fileName;
    QFile file;
    QTextStream stream;
    QString currentCommand;
    qint64 fileLine = 0;
    qint64 firstLine = 1;
    Measure measure;
    bool measured = false;

    QThread *measuring = nullptr;
    std::shared_ptr<std::atomic<bool>> stopMeasuring;
};
