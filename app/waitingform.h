#pragma once
// A small "please wait" window with an animated picture and, while a long
// conversion runs, a progress figure below its text. GUI thread only.

#include <QWidget>

namespace Ui {
class WaitingForm;
}

class WaitingForm : public QWidget {
    Q_OBJECT
public:
    explicit WaitingForm(QWidget *parent = nullptr);
    ~WaitingForm() override;

    // The progress figure under the text ("1200 of 4000 rows done"); empty
    // hides it.
    void SetFigure(const QString &figure);
    QString Figure() const;

private:
    Ui::WaitingForm *ui;
};
