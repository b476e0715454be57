// The Qt front of the vector converter: slot interface, parameters reaching the
// conversion, header handling, offsets from Config.ini or handed over, file
// names and failures.

#include "vector/svg2gcodep.h"
#include "vectortestfiles.h"

#include <QDir>
#include <QMetaMethod>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using vectortest::ReadLines;
using vectortest::SvgDocument;

namespace {

const QByteArray kSquare = SvgDocument("<path d='M0 0 L10 0 L10 10 L0 10 Z'/>",
                                       "width=\"10mm\" height=\"10mm\" viewBox=\"0 0 10 10\"");

void SetDefaults(Svg2GcodeP &converter)
{
    converter.SetGcoderHeader(QString());
    converter.SetgGcodeWidth(100, 100);
    converter.SetFeedSpeed(500);
    converter.SetPrintMode(0);
    converter.SetTravelSpeed(2000);
    converter.SetLaser(255);
    converter.SetPrintZValue(1);
    converter.SetTravelZValue(4);
    converter.SetMachineYmax(200);
    converter.TakeEstimatedTime();
}

void WriteOffsets(const QVariant &x, const QVariant &y)
{
    QSettings settings(QStringLiteral("Config.ini"), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Vorlix"));
    settings.setValue(QStringLiteral("xoffset"), x);
    settings.setValue(QStringLiteral("yoffset"), y);
    settings.endGroup();
}

// Runs a conversion the way the job workflow does: old output removed first.
QStringList ConvertSquare(Svg2GcodeP &converter)
{
    QFile::remove(QStringLiteral("local.gcode"));
    if (!vectortest::WriteFile(QStringLiteral("black_white.svg"), kSquare))
        return {};
    converter.SvgToGcode(QStringLiteral("black_white.svg"), QStringLiteral("local.gcode"));
    return ReadLines(QStringLiteral("local.gcode"));
}

}  // namespace

class TestSvg2GcodeP : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void slotsInMetaObjectOrder();
    void slotsReachTheInstancesParameters();
    void machineYmaxKeepsTheWorkArea();
    void header_data();
    void header();
    void offsetsReadBeforeEveryRun_data();
    void offsetsReadBeforeEveryRun();
    void offsetHandedOver();
    void failedConversionLeavesNoOutput_data();
    void failedConversionLeavesNoOutput();
    void fileNamesBeyondLatin1();
    void estimateIsTakenOnce();
    void readerMessagesReachTheFront_data();
    void readerMessagesReachTheFront();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString previousDir_;
};

void TestSvg2GcodeP::init()
{
    previousDir_ = QDir::currentPath();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    QVERIFY(QDir::setCurrent(dir_->path()));
}

void TestSvg2GcodeP::cleanup()
{
    QDir::setCurrent(previousDir_);
    dir_.reset();
}

void TestSvg2GcodeP::slotsInMetaObjectOrder()
{
    const QMetaObject &meta = Svg2GcodeP::staticMetaObject;
    QStringList slotSignatures;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
        if (meta.method(i).methodType() == QMetaMethod::Slot)
            slotSignatures << QString::fromLatin1(meta.method(i).methodSignature());
    const QStringList expected = {
        "SvgToGcode(QString,QString)", "SetGcoderHeader(QString)", "SetPrintMode(int)",
        "SetTravelSpeed(int)",         "SetFeedSpeed(int)",        "SetPrintZValue(float)",
        "SetTravelZValue(float)",      "SetMachineYmax(int)",      "SetLaser(int)",
        "SetgGcodeWidth(int,int)",
    };
    QCOMPARE(slotSignatures, expected);
    QCOMPARE(QString::fromLatin1(meta.superClass()->className()), QStringLiteral("QWidget"));
}

// Values set through an instance are its own: another instance keeps its own.
void TestSvg2GcodeP::slotsReachTheInstancesParameters()
{
    Svg2GcodeP converter, other;
    SetDefaults(other);
    const QStringList before = ConvertSquare(other);
    converter.SetgGcodeWidth(50, 30);
    converter.SetLaser(128);
    converter.SetFeedSpeed(700);
    converter.SetTravelSpeed(2500);
    converter.SetPrintMode(1);
    converter.SetPrintZValue(2.5f);
    converter.SetTravelZValue(6.5f);
    QCOMPARE(ConvertSquare(other), before);
    const QStringList lines = ConvertSquare(converter);
    QVERIFY(lines.contains(QStringLiteral("G0 X50.00 Y170.00 ")));  // frame 50 x 30
    QVERIFY(lines.contains(QStringLiteral("M106 S128 ")));
    QVERIFY(lines.contains(QStringLiteral("G1 F700.0 ")));
    QVERIFY(lines.contains(QStringLiteral("M106 S255")));  // CNC spindle start
    QVERIFY(lines.contains(QStringLiteral("G1 Z2.5 ")));
    QVERIFY(lines.contains(QStringLiteral("G0 Z6.5 F2500.0")));
    QVERIFY(lines.contains(QStringLiteral("G1 X50.0 Y170.0 Z0.000 ")));  // the page fills the 50 x 30 frame
}

void TestSvg2GcodeP::machineYmaxKeepsTheWorkArea()
{
    Svg2GcodeP converter;
    SetDefaults(converter);
    const QStringList reference = ConvertSquare(converter);
    QVERIFY(!reference.isEmpty());
    converter.SetMachineYmax(300);
    QCOMPARE(ConvertSquare(converter), reference);
}

void TestSvg2GcodeP::header_data()
{
    QTest::addColumn<QStringList>("headers");  // set one after the other
    QTest::addColumn<QString>("lineAfterPause");

    QTest::newRow("none") << QStringList() << "M107";
    QTest::newRow("with line end") << QStringList{"G90\n"} << "G90";
    QTest::newRow("shorter replaces longer") << QStringList{"G21 G90 ; a long header text\n", "G91\n"} << "G91";
    QTest::newRow("cut to 63") << QStringList{QString(70, QLatin1Char('H'))} << QString(63, QLatin1Char('H')) + "M107";
    QTest::newRow("emptied") << QStringList{"G90\n", QString()} << "M107";
    QTest::newRow("outside Latin-1") << QStringList{QStringLiteral("; \u00e9\u4e2d\n")} << QStringLiteral("; \u00e9?");
}

void TestSvg2GcodeP::header()
{
    QFETCH(QStringList, headers);
    QFETCH(QString, lineAfterPause);

    Svg2GcodeP converter;
    SetDefaults(converter);
    for (const QString &header : headers)
        converter.SetGcoderHeader(header);
    const QStringList lines = ConvertSquare(converter);
    const int pause = lines.indexOf(QStringLiteral("M0 "));
    QVERIFY(pause > 0);
    QCOMPARE(lines.value(pause + 1), lineAfterPause);
}

void TestSvg2GcodeP::offsetsReadBeforeEveryRun_data()
{
    QTest::addColumn<QVariant>("x");
    QTest::addColumn<QVariant>("y");
    QTest::addColumn<QString>("frameStart");

    QTest::newRow("offsets") << QVariant(12.5) << QVariant(30) << "G0 X12.50 Y170.00 F4600";
    QTest::newRow("text numbers") << QVariant("7.25") << QVariant("-4") << "G0 X7.25 Y204.00 F4600";
    QTest::newRow("not numbers") << QVariant("abc") << QVariant("nan") << "G0 X0.00 Y200.00 F4600";
    QTest::newRow("no keys") << QVariant() << QVariant() << "G0 X0.00 Y200.00 F4600";
}

void TestSvg2GcodeP::offsetsReadBeforeEveryRun()
{
    QFETCH(QVariant, x);
    QFETCH(QVariant, y);
    QFETCH(QString, frameStart);

    Svg2GcodeP converter;
    SetDefaults(converter);
    WriteOffsets(40, 50);
    QCOMPARE(ConvertSquare(converter).value(2), QStringLiteral("G0 X40.00 Y150.00 F4600"));

    if (x.isValid())
        WriteOffsets(x, y);
    else
        QVERIFY(QFile::remove(QStringLiteral("Config.ini")));
    const QStringList lines = ConvertSquare(converter);
    QCOMPARE(lines.value(2), frameStart);
    QCOMPARE(lines.value(8), frameStart);  // the frame is traced twice
}

// An offset handed over places the drawing; Config.ini's is not read then.
void TestSvg2GcodeP::offsetHandedOver()
{
    Svg2GcodeP converter;
    SetDefaults(converter);
    WriteOffsets(40, 50);
    converter.SetOffset(QPointF(3.5, 60));
    const QStringList lines = ConvertSquare(converter);
    QCOMPARE(lines.value(2), QStringLiteral("G0 X3.50 Y140.00 F4600"));
    QCOMPARE(converter.Params().xOffset, 3.5f);
}

void TestSvg2GcodeP::failedConversionLeavesNoOutput_data()
{
    QTest::addColumn<QByteArray>("svg");
    QTest::addColumn<QString>("output");

    QTest::newRow("missing input") << QByteArray() << "local.gcode";
    QTest::newRow("broken input") << QByteArray("<svg><path d='M0 0 L1 1'/>") << "local.gcode";
    QTest::newRow("output folder missing") << kSquare << "no/such/folder/local.gcode";
}

void TestSvg2GcodeP::failedConversionLeavesNoOutput()
{
    QFETCH(QByteArray, svg);
    QFETCH(QString, output);

    if (!svg.isEmpty())
        QVERIFY(vectortest::WriteFile(QStringLiteral("input.svg"), svg));
    Svg2GcodeP converter;
    converter.SvgToGcode(QStringLiteral("input.svg"), output);
    QVERIFY(!QFile::exists(output));
    QCOMPARE(converter.TakeEstimatedTime(), 0.0f);
}

void TestSvg2GcodeP::fileNamesBeyondLatin1()
{
    const QString input = QStringLiteral("Zeichnung-\u00fc-\u65e5\u672c.svg");
    const QString output = QStringLiteral("Ausgabe-\u00e9-\u65e5\u672c.gcode");
    QVERIFY(vectortest::WriteFile(input, kSquare));
    Svg2GcodeP converter;
    converter.SvgToGcode(input, output);
    const QStringList lines = ReadLines(output);
    QVERIFY(!lines.isEmpty());
    QCOMPARE(lines.last(), QStringLiteral("G28"));
}

// The estimate adds up over an instance's runs until it is taken.
void TestSvg2GcodeP::estimateIsTakenOnce()
{
    Svg2GcodeP converter, other;
    SetDefaults(converter);
    ConvertSquare(converter);
    const float once = converter.TakeEstimatedTime();
    QVERIFY(once > 0);
    QCOMPARE(converter.TakeEstimatedTime(), 0.0f);
    ConvertSquare(converter);
    ConvertSquare(converter);
    QCOMPARE(other.TakeEstimatedTime(), 0.0f);
    QCOMPARE(converter.TakeEstimatedTime(), once + once);
}

void TestSvg2GcodeP::readerMessagesReachTheFront_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("message");

    // Six levels of groups that each use the level below ten times.
    QByteArray levels = "<defs><g id='l0'/>";
    for (int i = 1; i <= 6; ++i)
        levels += "<g id='l" + QByteArray::number(i) + "'>"
            + ("<use href='#l" + QByteArray::number(i - 1) + "'/>").repeated(10) + "</g>";
    levels += "</defs><use href='#l6'/>";
    QTest::newRow("clean drawing") << QByteArray("<path d='M1 1 L5 5'/>") << true << QString();
    QTest::newRow("cycle left out") << QByteArray("<g id='a'><path d='M1 1 L5 5'/><use href='#a'/></g>") << true
                                    << QStringLiteral("reference cycle");
    QTest::newRow("bound refuses") << levels << false << QStringLiteral("more than 100000 times");
}

// The reader's reason reaches the front, which names it where the conversion
// fails (or warns); a later clean run clears it.
void TestSvg2GcodeP::readerMessagesReachTheFront()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, written);
    QFETCH(QString, message);

    Svg2GcodeP converter;
    SetDefaults(converter);
    QFile::remove(QStringLiteral("local.gcode"));
    QVERIFY(vectortest::WriteFile(QStringLiteral("in.svg"), SvgDocument(body, "width=\"10mm\" height=\"10mm\" viewBox=\"0 0 10 10\"")));
    converter.SvgToGcode(QStringLiteral("in.svg"), QStringLiteral("local.gcode"));
    QCOMPARE(QFileInfo::exists(QStringLiteral("local.gcode")), written);
    const QStringList messages = converter.DrawingMessages();
    if (message.isEmpty()) {
        QVERIFY(messages.isEmpty());
    } else {
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].contains(message), qPrintable(messages[0]));
    }
    ConvertSquare(converter);
    QVERIFY(converter.DrawingMessages().isEmpty());
}

QTEST_MAIN(TestSvg2GcodeP)
#include "test_svg2gcodep.moc"
