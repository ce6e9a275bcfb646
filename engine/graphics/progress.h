// A bar on the logical surface that fills as a fraction grows from 0 to 1, redrawn only when the
// fraction has grown enough to show.
#pragma once

class ProgressBarClass {
public:
    ProgressBarClass(int x, int y, int width, int height, int fill, int background, int border);

    // Stores the value; redraws and answers true unless the bar is drawn and the value is less
    // than a tenth above the one last drawn.
    bool Update(double value);
    void Redraw();
    void Outline();
    bool Is_Horizontal() const { return Height < Width; }

    int X;
    int Y;
    int Width;
    int Height;
    int FillColor;
    int BackgroundColor;
    int BorderColor; // 0: no border
    double Value;
    double LastValue;
    bool IsDrawn;
};
