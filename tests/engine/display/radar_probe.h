// The radar's own state as the tests of its callers read it: an image to work on, the pixel
// queue and the tracking table's entries.
#pragma once

#include <cstring>
#include <vector>

#include "display/mouse.h"
#include "display/radar.h"
#include "graphics/bsurface.h"

namespace tv2test {

// The pixels waiting to be replotted, in the order they were queued.
inline std::vector<Point2D> Pending_Pixels() {
    std::vector<Point2D> pixels;
    for (int i = 0; i < Map.PendingPixels.Count(); ++i) pixels.push_back(Map.PendingPixels[i]);
    return pixels;
}

// Empties the pixel queue as a drawn frame does.
inline void Clear_Pending() {
    Map.PendingPixels.Clear();
    if (Map.PendingBits != nullptr && Map.RadarSurface != nullptr) {
        std::memset(Map.PendingBits, 0,
                    size_t(Map.RadarSurface->Get_Width()) * size_t(Map.RadarSurface->Get_Height()) / 8 + 1);
    }
}

// Gives the map's radar an image for the life of a test and puts the radar back as it was.
class RadarImage {
public:
    // The image of the map as it stands (the local area must be set).
    RadarImage() {
        Save();
        Map.Reset_Radar();
        Clear_Pending();
    }
    // A blank image of the given size with a scale of 0, so that every world point lies on
    // its corner pixel.
    RadarImage(int width, int height) {
        Save();
        Map.Clear_Radar();
        Map.Init_Radar();
        Map.RadarSurface = new BSurface(width, height, 2);
        Map.RadarSurface->Fill(0);
        Map.BackgroundSurface = new BSurface(width, height, 2);
        Map.BackgroundSurface->Fill(0);
        size_t const bytes = size_t(width) * size_t(height) / 8 + 1;
        Map.PendingBits = new unsigned char[bytes];
        std::memset(Map.PendingBits, 0, bytes);
        Map.Scale = 0.0f;
        Map.OffsetX = 0;
        Map.OffsetY = 0;
        Map.ImageRect = TRect<int>(0, 0, width, height);
        Map.PendingPixels.Clear();
    }
    ~RadarImage() {
        Map.Clear_Radar();
        Map.Init_Radar();
        Map.PendingPixels.Clear();
        Map.RadarQueue.Clear();
        Map.Scale = scale;
        Map.OffsetX = offset_x;
        Map.OffsetY = offset_y;
        Map.ImageRect = image;
        Map.DirtyRect = dirty;
    }
    RadarImage(RadarImage const&) = delete;
    RadarImage& operator=(RadarImage const&) = delete;

private:
    void Save() {
        scale = Map.Scale;
        offset_x = Map.OffsetX;
        offset_y = Map.OffsetY;
        image = Map.ImageRect;
        dirty = Map.DirtyRect;
    }
    float scale = 0.0f;
    int offset_x = 0;
    int offset_y = 0;
    TRect<int> image;
    TRect<int> dirty;
};

// The technos tracked on a pixel, front of its bucket first.
inline std::vector<TechnoClass*> Tracked_At(Point2D const& pixel) {
    std::vector<TechnoClass*> technos;
    if (Map.TrackingTable == nullptr) return technos;
    RadarTrackingTable::BucketType const& bucket =
        Map.TrackingTable->Buckets[Map.TrackingTable->Bucket_Of(RadarTrackingStruct{nullptr, pixel})];
    for (int i = 0; i < bucket.Count(); ++i) {
        if (bucket[i].Key.Pixel == pixel) technos.push_back(bucket[i].Key.Techno);
    }
    return technos;
}

// Every pixel a techno is tracked on, in the table's order.
inline std::vector<Point2D> Tracked_Pixels(TechnoClass const* techno) {
    std::vector<Point2D> pixels;
    if (Map.TrackingTable == nullptr) return pixels;
    for (int b = 0; b < Map.TrackingTable->BucketCount; ++b) {
        RadarTrackingTable::BucketType const& bucket = Map.TrackingTable->Buckets[b];
        for (int i = 0; i < bucket.Count(); ++i) {
            if (bucket[i].Key.Techno == techno) pixels.push_back(bucket[i].Key.Pixel);
        }
    }
    return pixels;
}

} // namespace tv2test
