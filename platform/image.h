#pragma once

#include <QIcon>
#include <QWidget>

namespace Platform {

// A picture stretched to the control's size, drawn from scalable artwork at the screen's pixel
// density, so it stays crisp at any scale.
class TImage final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TImage)

public:
    explicit TImage(QWidget *parent = nullptr);

    void setPicture(const QIcon &picture);
    QIcon picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QIcon m_picture;
};

// The program's own artwork: "logo", "open", "simulator", "exit", "antenna".
QIcon artwork(const char *name);

} // namespace Platform
