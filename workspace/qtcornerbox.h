#pragma once
// The square where the two rulers of the workspace view meet; it draws nothing.
// GUI thread only.

#include <QWidget>

class QtCornerBox : public QWidget {
    Q_OBJECT
public:
    explicit QtCornerBox(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
