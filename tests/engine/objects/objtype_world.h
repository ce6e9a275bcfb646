// What the object-type suites share: a game folder whose archive holds generated shapes and voxel
// models, rules and art texts read into INI objects, theater rows of the tests' own, and a world
// emptied of every type and cached art afterwards.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "files/hxini.h"
#include "files/mixfile.h"
#include "files/shpref.h"
#include "files/straw.h"
#include "foundation/defines.h"
#include "game/scenario.h"
#include "objects/objtype.h"
#include "rules/rules.h"
#include "tests/engine/objects/test_things.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/mix_builder.h"
#include "tests/fixtures/shape_files.h"
#include "tests/fixtures/voxel_files.h"
#include "winport/core/paths.h"

namespace objtype_test {

using Bytes = std::vector<uint8_t>;
using Files = std::vector<std::pair<std::string, Bytes>>;

inline bool Expansion() {
#if TV2_EDITION_QM
    return true;
#else
    return false;
#endif
}

inline void Text_Into(HXINIClass& ini, std::string const& text) {
    ini.Clear();
    BufferStraw straw(text.data(), int(text.size()));
    ini.Load(straw, false);
}

// A shape file of one frame whose width and height tell it apart from the others.
inline Bytes Shape(int width, int height) {
    return fixtures::make_shape_file(width, height,
                                     {fixtures::pattern_frame(0, 0, width, height, unsigned(width), false)});
}

// A model of one voxel per section, each section of the given size.
inline Bytes Model(std::vector<std::array<int, 3>> const& sizes) {
    fixtures::VoxelModel model;
    for (std::array<int, 3> const& size : sizes) {
        fixtures::VoxelSection section(size[0], size[1], size[2], 1);
        section.at(0, 0, 0) = 3 | 5 << 8;
        model.sections.push_back(section);
    }
    return fixtures::vxl_file(model);
}

inline float Identity(int, int, int k) {
    return (k == 0 || k == 5 || k == 10) ? 1.0f : 0.0f;
}

inline Bytes Motion(int sections) {
    return fixtures::hva_file(1, sections, Identity);
}

// STEM.VXL of the given sections and its STEM.HVA.
inline void Add_Voxel_Pair(Files& files, std::string const& stem, std::vector<std::array<int, 3>> const& sizes) {
    files.emplace_back(stem + ".VXL", Model(sizes));
    files.emplace_back(stem + ".HVA", Motion(int(sizes.size())));
}

struct ObjectTypeWorld : ::testing::Test {
    void SetUp() override {
        Reset_Object_World();
        std::memcpy(saved_theaters, Theaters, sizeof Theaters);
        Scen = new ScenarioClass;
        ArtINI.Clear();
    }

    void TearDown() override {
        while (ObjectTypeClass::ObjectTypes.Count() > 0) {
            int const count = ObjectTypeClass::ObjectTypes.Count();
            delete ObjectTypeClass::ObjectTypes[0];
            if (ObjectTypeClass::ObjectTypes.Count() == count) ObjectTypeClass::ObjectTypes.Delete_Index(0);
        }
        ObjectTypeClass::Free_One_Time();
        ObjectTypeClass::SelectShapes = ObjectTypeClass::PipShapes = nullptr;
        ObjectTypeClass::Pip2Shapes = ObjectTypeClass::TalkBubbleShapes = nullptr;
        archives.clear();
#if TV2_EDITION_QM
        SHPFreeAll();
#endif
        std::memcpy(Theaters, saved_theaters, sizeof Theaters);
        ArtINI.Clear();
        Reset_Object_World();
    }

    // A row of the theater table: its letter in art names and its art files' extension.
    void Theater_Row(int theater, char letter, char const* extension) {
        Theaters[theater].Letter = letter;
        std::memset(Theaters[theater].Extension, 0, sizeof Theaters[theater].Extension);
        std::snprintf(Theaters[theater].Extension, sizeof Theaters[theater].Extension, "%s", extension);
    }

    void Set_Theater(int theater) { Scen->Theater = TheaterType(theater); }

    // The files, as an archive of the game folder, opened and cached: the base edition takes art
    // from cached archives only.
    MixFileClass& Archive(std::string const& name, Files const& files) {
        tv2test::MixBuilder builder;
        for (auto const& file : files) builder.add(file.first, file.second);
        Bytes const bytes = builder.build();
        tree.data_file(name, std::string(bytes.begin(), bytes.end()));
        tv2port::paths_testing::forget_listings();
        archives.push_back(std::make_unique<MixFileClass>(name.c_str(), nullptr));
        EXPECT_TRUE(archives.back()->Cache());
        return *archives.back();
    }

    void Close_Archives() { archives.clear(); }

    tv2test::GameTree tree;
    std::vector<std::unique_ptr<MixFileClass>> archives;
    TheaterDataType saved_theaters[THEATER_COUNT];
};

} // namespace objtype_test
