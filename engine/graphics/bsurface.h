// A surface whose pixels lie in a plain block of memory, owned or the caller's.
#pragma once

#include "files/buff.h"
#include "graphics/surface.h"

class BSurface : public XSurface {
public:
    BSurface(int width, int height, int bytes_per_pixel, void* memory = nullptr);
    ~BSurface() override;

    void* Lock(Point2D const& point) override;
    int Bytes_Per_Pixel() const override { return BytesPerPixel; }
    int Stride() const override { return Get_Width() * BytesPerPixel; }
    Buffer& Get_Buffer() { return Memory; }

protected:
    Buffer Memory;
};
