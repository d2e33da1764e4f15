#pragma once

#include <QDialog>
#include <QPoint>

class QLabel;

namespace bramblet {

// The borderless about box, dragged by its panel.
class AboutBox : public QDialog
{
    Q_OBJECT
public:
    explicit AboutBox(QWidget *parent = nullptr);
    // The graphics device line.
    void setDeviceText(const QString &text);
    // Escape ends the box the way its button does.
    void reject() override;

signals:
    void closedByButton();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QLabel *addLink(const QString &text, const QString &url);
    QLabel *m_device;
    QPoint m_dragFrom;
};

// The box long operations show while they run; it has no code of its own.
class InfoBox : public QWidget
{
    Q_OBJECT
public:
    explicit InfoBox(QWidget *parent = nullptr);
    void setText(const QString &text);
    QString text() const;

private:
    QLabel *m_panel;
};

} // namespace bramblet
