#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

class QPainter;

// The splash window's widget: picture, step text and progress bar, painted by the window.
class CSplashWidget : public QWidget
{
public:
    CSplashWidget();

    void SetPicture(const QImage& picture);
    void SetText(const QString& text);
    void SetProgress(int percent);
    const QString& Text() const { return m_text; }
    int Progress() const { return m_progress; }

    // Draws picture, text and bar (the splash window's paint).
    void Paint(QPainter& painter) const;

    // Height of the progress bar at the bottom edge.
    static constexpr int kBarHeight = 6;

private:
    QImage m_picture;
    QString m_text;
    int m_progress = 0;
};

// The splash window's widget while it is shown, else nullptr (for tests).
CSplashWidget* CurrentSplashWidget();
