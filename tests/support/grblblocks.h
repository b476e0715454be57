#pragma once
// What grbl 1.1 accepts, written from its own documentation (the list of
// supported G-codes in grbl's README, doc/markdown/commands.md for the '$'
// commands, and the parser's limits: 80-byte line buffer, numbers without
// exponent, one word of a letter per block, a feed before the first feed move,
// and at least one axis word on an explicit G0/G1). Commands marked as not
// enabled by default (M7, M30, M56) count as refused.
//
// GrblFileChecker::Check takes one line at a time and answers an empty text
// when grbl would accept it, otherwise why not.

#include <QByteArray>
#include <cctype>
#include <QSet>
#include <QString>

class GrblFileChecker {
public:
    QString Check(const QByteArray &rawLine)
    {
        const QByteArray line = rawLine.trimmed();
        if (line.size() >= 80)
            return QStringLiteral("longer than grbl's line buffer");
        if (line.startsWith('$'))
            return line == "$H" || line == "$X" ? QString() : QStringLiteral("unknown $ command");
        QByteArray compact;
        for (char c : line)
            if (c != ' ')
                compact += c;
        QSet<char> seen;
        int motion = -1;
        bool axes = false, feedHere = false;
        for (int i = 0; i < compact.size();) {
            const char letter = compact[i++];
            const int start = i;
            if (i < compact.size() && (compact[i] == '-' || compact[i] == '+'))
                ++i;
            int digits = 0, points = 0;
            while (i < compact.size() && (std::isdigit(uchar(compact[i])) || compact[i] == '.')) {
                compact[i] == '.' ? ++points : ++digits;
                ++i;
            }
            if (digits == 0 || points > 1)
                return QStringLiteral("word %1 has no valid number").arg(letter);
            const QByteArray number = compact.mid(start, i - start);
            if (letter == 'G') {
                if (!kGcodes.contains(number))
                    return QStringLiteral("G%1 is not a grbl command").arg(QString::fromLatin1(number));
                if (number == "0" || number == "1") {
                    if (motion >= 0)
                        return QStringLiteral("two motion commands");
                    motion = number.toInt();
                }
                continue;
            }
            if (letter == 'M') {
                if (!kMcodes.contains(number))
                    return QStringLiteral("M%1 is not a grbl command").arg(QString::fromLatin1(number));
                continue;
            }
            if (!QByteArray("FIJKLNPRSTXYZ").contains(letter))
                return QStringLiteral("%1 is not a grbl word").arg(letter);
            if (seen.contains(letter))
                return QStringLiteral("%1 given twice").arg(letter);
            seen.insert(letter);
            axes |= letter == 'X' || letter == 'Y' || letter == 'Z';
            if (letter == 'F') {
                if (number.toDouble() <= 0)
                    return QStringLiteral("feed not positive");
                feedHere = true;
            }
        }
        feedKnown |= feedHere;
        if (motion >= 0 && !axes)
            return QStringLiteral("G%1 without an axis word").arg(motion);
        if (motion == 1)
            modalMotion = 1;
        else if (motion == 0)
            modalMotion = 0;
        if (modalMotion == 1 && axes && !feedKnown)
            return QStringLiteral("feed move before any feed rate");
        return QString();
    }

private:
    const QSet<QByteArray> kGcodes = {"0",  "1",    "2",    "3",    "4",  "10", "17",   "18", "19",
                                      "20", "21",   "28",   "30",   "28.1", "30.1", "38.2", "38.3",
                                      "38.4", "38.5", "40", "43.1", "49", "53", "54", "55", "56",
                                      "57", "58", "59", "61", "80", "90", "91", "91.1", "92", "92.1",
                                      "93", "94"};
    const QSet<QByteArray> kMcodes = {"0", "1", "2", "3", "4", "5", "8", "9"};
    bool feedKnown = false;
    int modalMotion = 0;  // G0 after power-up and reset
};
