#pragma once
// The G-code file reader of the job streamer. Opening a job reads the whole
// file once and measures it: the number of lines that begin with "G" and the
// extent of the X/Y values of its plain G0/G1 moves (millimetres, computed in
// single precision). Afterwards it hands out the file's command lines one at a
// time, comments cut off and a line feed at the end, then "end".
//
// Thread: GUI thread. Owns its file and stream; the file stays open from one
// job to the next. Failure: a file that does not open is reported on the debug
// log and reads as a file without lines.

#include <QFile>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QTextStream>

class GSendModel : public QObject {
    Q_OBJECT
public:
    GSendModel();
    ~GSendModel() override;

    // Reads the file at path once (every line is announced through SigWrite)
    // and leaves the stream at the file's first line.
    void OpenJob(const QString &path);

    // The next command line ending in "\n", or "end" once no command is left.
    // Comment lines, empty lines and "M109" lines are skipped; everything from
    // the last ";" of a line on is cut off.
    QString NextCommand();

    // Forgets the last command and the count.
    void ResetReader();

    QRectF JobBounds() const { return jobBounds; }
    int CommandCount() const { return commandCount; }
    QString CurrentCommand() const { return currentCommand; }

signals:
    // One line of the job file as read, without its line end.
    void SigWrite(QString);

private:
    void MeasureLine(const QString &line, float &minX, float &minY, float &maxX, float &maxY);
    static bool IsSkipped(const QString &line);

    QString fileName;
    QFile file;
    QTextStream stream;
    QRectF jobBounds;
    QString currentCommand;
    int commandCount = 0;
};
