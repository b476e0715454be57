#pragma once
// What grbl 1.1 refuses of the lines the window sends it itself (frame
// preview, jog tab): GrblFileChecker's rules (tests/support/grblblocks.h), and
// besides them, from grbl's documentation, a P word outside G4 and G10 (an
// unused value word, such as the P of "M4 P30"), and the jog line "$J=" (one
// or more axis words and a feed, beside only G20/G21, G90/G91 and G53; the
// feed is not modal).
//
// One checker per machine: it keeps the modal state of the lines it was given.
// Check answers an empty text when grbl would accept the line, otherwise why not.

#include "grblblocks.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <cctype>

class GrblLineChecker {
public:
    QString Check(const QByteArray &rawLine)
    {
        const QByteArray line = Compact(rawLine);
        if (line.startsWith("$J="))
            return CheckJog(line.mid(3));
        const QString verdict = file.Check(rawLine);
        if (!verdict.isEmpty())
            return verdict;
        if (Has(Words(line), 'P') && !HasCode(Words(line), 'G', {"4", "10"}))
            return QStringLiteral("P is unused without G4 or G10");
        return QString();
    }

private:
    using Word = QPair<char, QByteArray>;

    static QByteArray Compact(const QByteArray &raw)
    {
        QByteArray out;
        for (char c : raw.trimmed())
            if (c != ' ')
                out += char(std::toupper(uchar(c)));
        return out;
    }

    // The words of a block, a letter and its number's text each; a letter
    // without a number gets an empty text.
    static QList<Word> Words(const QByteArray &block)
    {
        QList<Word> words;
        for (int i = 0; i < block.size();) {
            const char letter = block[i++];
            const int start = i;
            while (i < block.size() && !std::isalpha(uchar(block[i])))
                ++i;
            words << Word(letter, block.mid(start, i - start));
        }
        return words;
    }

    static bool Has(const QList<Word> &words, char letter)
    {
        for (const Word &w : words)
            if (w.first == letter)
                return true;
        return false;
    }

    static bool HasCode(const QList<Word> &words, char letter, const QList<QByteArray> &codes)
    {
        for (const Word &w : words)
            if (w.first == letter && codes.contains(w.second))
                return true;
        return false;
    }

    static QString CheckJog(const QByteArray &body)
    {
        bool axis = false, feed = false;
        for (const Word &w : Words(body)) {
            bool number = false;
            const double value = w.second.toDouble(&number);
            if (!number)
                return QStringLiteral("jog word %1 has no valid number").arg(w.first);
            if (w.first == 'G') {
                if (!QList<QByteArray>{"20", "21", "90", "91", "53"}.contains(w.second))
                    return QStringLiteral("G%1 is not allowed in a jog").arg(QString::fromLatin1(w.second));
            } else if (w.first == 'X' || w.first == 'Y' || w.first == 'Z') {
                axis = true;
            } else if (w.first == 'F') {
                if (value <= 0)
                    return QStringLiteral("jog feed not positive");
                feed = true;
            } else {
                return QStringLiteral("%1 is not allowed in a jog").arg(w.first);
            }
        }
        if (!axis)
            return QStringLiteral("jog without an axis word");
        return feed ? QString() : QStringLiteral("jog without a feed");
    }

    GrblFileChecker file;
};
