// Motion files (HVA): one section transform per section per frame of a voxel model.
#pragma once

#include "foundation/matrix3d.h"

class FileClass;

class MotionLibrary {
public:
    MotionLibrary();
    explicit MotionLibrary(FileClass& file);
    ~MotionLibrary();
    MotionLibrary(MotionLibrary const&) = delete;
    MotionLibrary& operator=(MotionLibrary const&) = delete;

    bool Read_File(FileClass& file);
    void Clear();
    // Multiplies the translation of every matrix; owners pass the model's first section scale.
    void Scale(float factor);
    // Null for a frame or section outside the file.
    Matrix3D const* Get_Matrix(int section, int frame) const;

    bool LoadFailed;
    unsigned SectionCount;
    unsigned FrameCount;
    Matrix3D* Matrices; // (frame f, section s) at s + f * SectionCount
};
