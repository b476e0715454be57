/*
 * Turns grbl's alarm and error numbers into translated phrases for the user, and tells after which
 * alarms the machine's position may still hold. Two constant tables pair a number with an English
 * source phrase; one shared lookup searches the table it is given and translates at the time of
 * the call. A number without a row gets a text that carries the number. FrontEnd::MachineAlarm
 * uses both halves: the phrase says what happened, and the yes or no picks the advice that follows
 * it.
 */
#include "machine/grblmessages.h"

#include <QCoreApplication>

namespace GrblMessages {
namespace {

// The text is kept untranslated, since the tables are constants and can be set up before a
// translator is installed. QT_TRANSLATE_NOOP only marks the literal for the translation tools;
// Lookup does the translating.
struct Coded {
    int code;
    const char *text;
};

// A phrase starts in lower case and has no full stop because FrontEnd::MachineAlarm sets it inside
// "The machine raised %1: %2." Wording that calls the position kept or lost has to agree with
// PositionKeptAfter, which chooses the advice shown beside it.
const Coded kAlarms[] = {
    {1, QT_TRANSLATE_NOOP("GrblMessages", "a limit switch was hit; the machine stopped at once and its position is probably lost")},
    {2, QT_TRANSLATE_NOOP("GrblMessages", "a move would leave the machine's travel (soft limit); the move was not made and the position is kept")},
    {3, QT_TRANSLATE_NOOP("GrblMessages", "the machine was reset while moving; its position is probably lost")},
    {4, QT_TRANSLATE_NOOP("GrblMessages", "probing failed: the probe was not in its expected state before the cycle")},
    {5, QT_TRANSLATE_NOOP("GrblMessages", "probing failed: the probe touched nothing within the programmed travel")},
    {6, QT_TRANSLATE_NOOP("GrblMessages", "homing failed: the machine was reset during the homing cycle")},
    {7, QT_TRANSLATE_NOOP("GrblMessages", "homing failed: the safety door was opened during the homing cycle")},
    {8, QT_TRANSLATE_NOOP("GrblMessages", "homing failed: the limit switch stayed pressed after pulling off (check the pull-off distance and the wiring)")},
    {9, QT_TRANSLATE_NOOP("GrblMessages", "homing failed: no limit switch was found within the search distance")},
    {10, QT_TRANSLATE_NOOP("GrblMessages", "homing failed: the second switch of a dual axis was not found")},
};

// Rows are found by their code and not by their place, so gaps do no harm: 18 and 19 have no row,
// and ErrorText(18) gives "error 18, which this program does not know".
const Coded kErrors[] = {
    {1, QT_TRANSLATE_NOOP("GrblMessages", "a word has no letter")},
    {2, QT_TRANSLATE_NOOP("GrblMessages", "a number is missing or badly written")},
    {3, QT_TRANSLATE_NOOP("GrblMessages", "unknown '$' command")},
    {4, QT_TRANSLATE_NOOP("GrblMessages", "a negative value where a positive one is needed")},
    {5, QT_TRANSLATE_NOOP("GrblMessages", "homing is not enabled in the settings ($22)")},
    {6, QT_TRANSLATE_NOOP("GrblMessages", "the step pulse must be longer than 3 microseconds")},
    {7, QT_TRANSLATE_NOOP("GrblMessages", "the stored settings could not be read and were reset to the defaults")},
    {8, QT_TRANSLATE_NOOP("GrblMessages", "this '$' command works only while the machine is idle")},
    {9, QT_TRANSLATE_NOOP("GrblMessages", "G-code is locked while the machine is in alarm or jogging (unlock with $X or home with $H)")},
    {10, QT_TRANSLATE_NOOP("GrblMessages", "soft limits need homing to be enabled")},
    {11, QT_TRANSLATE_NOOP("GrblMessages", "the line is too long and was not run")},
    {12, QT_TRANSLATE_NOOP("GrblMessages", "the setting asks for a step rate above what the machine can do")},
    {13, QT_TRANSLATE_NOOP("GrblMessages", "the safety door is open")},
    {14, QT_TRANSLATE_NOOP("GrblMessages", "a stored line is too long")},
    {15, QT_TRANSLATE_NOOP("GrblMessages", "the jog would leave the machine's travel and was ignored")},
    {16, QT_TRANSLATE_NOOP("GrblMessages", "a jog line without '=' or with G-code a jog does not allow")},
    {17, QT_TRANSLATE_NOOP("GrblMessages", "laser mode needs a PWM output")},
    {20, QT_TRANSLATE_NOOP("GrblMessages", "an unsupported or invalid G-code command")},
    {21, QT_TRANSLATE_NOOP("GrblMessages", "two commands of the same modal group on one line")},
    {22, QT_TRANSLATE_NOOP("GrblMessages", "no feed rate is set (an F word is missing or 0)")},
    {23, QT_TRANSLATE_NOOP("GrblMessages", "a command needs a whole number")},
    {24, QT_TRANSLATE_NOOP("GrblMessages", "two commands on one line both need the axis words")},
    {25, QT_TRANSLATE_NOOP("GrblMessages", "a word appears twice on the line")},
    {26, QT_TRANSLATE_NOOP("GrblMessages", "a command needs axis words and the line has none")},
    {27, QT_TRANSLATE_NOOP("GrblMessages", "the line number N is outside 1 to 9,999,999")},
    {28, QT_TRANSLATE_NOOP("GrblMessages", "a command misses its P or L word")},
    {29, QT_TRANSLATE_NOOP("GrblMessages", "only the work coordinate systems G54 to G59 are supported")},
    {30, QT_TRANSLATE_NOOP("GrblMessages", "G53 needs G0 or G1 to be active")},
    {31, QT_TRANSLATE_NOOP("GrblMessages", "axis words left over while G80 cancels motion")},
    {32, QT_TRANSLATE_NOOP("GrblMessages", "an arc without axis words in its plane")},
    {33, QT_TRANSLATE_NOOP("GrblMessages", "the move's target is invalid (an impossible arc, or a probe target where the machine already is)")},
    {34, QT_TRANSLATE_NOOP("GrblMessages", "an arc by radius cannot be drawn with these numbers")},
    {35, QT_TRANSLATE_NOOP("GrblMessages", "an arc by centre misses its I/J/K offset in the plane")},
    {36, QT_TRANSLATE_NOOP("GrblMessages", "a word on the line is used by no command")},
    {37, QT_TRANSLATE_NOOP("GrblMessages", "the tool length offset can only move its configured axis")},
    {38, QT_TRANSLATE_NOOP("GrblMessages", "the tool number is too large")},
};

// Taking the array by reference lets the compiler deduce N, so a table can grow without a count or
// an end marker to keep in step.
template <std::size_t N>
QString Lookup(const Coded (&table)[N], int code, const char *unknown)
{
    for (const Coded &c : table) {
        // The context given to translate must be the one the rows were marked with, or the English
        // text comes back.
        if (c.code == code)
            return QCoreApplication::translate("GrblMessages", c.text);
    }
    // The number is put in after translating, so a translation may place %1 wherever its grammar
    // needs it.
    return QCoreApplication::translate("GrblMessages", unknown).arg(code);
}

} // namespace

// Alarms and errors are numbered separately: 1 is a limit switch here and a missing letter in
// ErrorText.
QString AlarmText(int code)
{
    return Lookup(kAlarms, code, QT_TRANSLATE_NOOP("GrblMessages", "alarm %1, which this program does not know"));
}

QString ErrorText(int code)
{
    return Lookup(kErrors, code, QT_TRANSLATE_NOOP("GrblMessages", "error %1, which this program does not know"));
}

bool PositionKeptAfter(int alarm)
{
    // Only the soft limit (2) and the two probe alarms (4, 5) count as kept. Any other number, an
    // unknown 11 included, gives false, so the user is told to home first, the cautious choice.
    return alarm == 2 || alarm == 4 || alarm == 5;
}

} // namespace GrblMessages
