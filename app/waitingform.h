#pragma once
// A small "please wait" window with an animated picture.

#include <QWidget>

namespace Ui {
class WaitingForm;
}

class WaitingForm : public QWidget {
    Q_OBJECT
public:
    explicit WaitingForm(QWidget *parent = nullptr);
    ~WaitingForm() override;

private:
    Ui::WaitingForm *ui;
};
