// What the building-type suites share: a rules world with a scenario, a game folder whose cached
// archives hold generated shapes and voxel models, theater rows of the tests' own and the shared
// building shapes emptied afterwards.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "buildings/builtype.h"
#include "files/loaddata.h"
#include "files/mixfile.h"
#include "files/shpref.h"
#include "game/scenario.h"
#include "graphics/bsurface.h"
#include "graphics/motlib.h"
#include "graphics/voxel.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/engine/rules/rules_world.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/mix_builder.h"
#include "tests/fixtures/shape_files.h"
#include "tests/fixtures/voxel_files.h"
#include "winport/core/paths.h"

namespace buildings_test {

using Bytes = std::vector<uint8_t>;
using Files = std::vector<std::pair<std::string, Bytes>>;

// A shape of `frames` frames whose width tells it apart; frame i is a 2 × 2 pattern at (i, 2i).
inline Bytes Shape(int width, int height, int frames = 1) {
    std::vector<fixtures::ShapeFrame> list;
    for (int f = 0; f < frames; ++f)
        list.push_back(fixtures::pattern_frame(f, 2 * f, 2, 2, unsigned(width + f), false));
    return fixtures::make_shape_file(width, height, list);
}

// STEM.VXL of one section `size_x` wide, and its STEM.HVA.
inline void Add_Voxel_Pair(Files& files, std::string const& stem, int size_x) {
    fixtures::VoxelModel model;
    fixtures::VoxelSection section(size_x, 2, 2, 1);
    section.at(0, 0, 0) = 3 | 5 << 8;
    model.sections.push_back(section);
    files.emplace_back(stem + ".VXL", fixtures::vxl_file(model));
    files.emplace_back(stem + ".HVA", fixtures::hva_file(1, 1, [](int, int, int k) {
                           return (k == 0 || k == 5 || k == 10) ? 1.0f : 0.0f;
                       }));
}

// The width of the model's first section; 0 for no model.
inline int Size_X(VoxelDataStruct const& slot) {
    if (slot.VoxelLibrary == nullptr) return 0;
    VoxelLibrary::LayerInfoStruct const* info = slot.VoxelLibrary->Get_Layer_Info(0, 0);
    return info != nullptr ? info->SizeX : 0;
}

// The header's width of a shape set, copied out: archive members lie at any offset.
inline int Width_Of(ShapeSet const* set) {
    if (set == nullptr) return 0;
    SHPStruct header;
    std::memcpy(&header, set, sizeof header);
    return header.Width;
}

struct BuildingWorld : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        std::memcpy(saved_theaters, Theaters, sizeof Theaters);
        delete Scen;
        Scen = new ScenarioClass;
        Scen->Theater = THEATER_NONE;
        delete CloakingSurface;
        CloakingSurface = nullptr;
    }

    void TearDown() override {
        RulesWorld::TearDown();
        delete CloakingSurface;
        CloakingSurface = nullptr;
        BuildingTypeClass::PowerOffShapes = BuildingTypeClass::WrenchShapes = nullptr;
        archives.clear();
#if TV2_EDITION_QM
        // The cache frees the depth shape's block with the others.
        BuildingTypeClass::BuildingZShape = nullptr;
#else
        BuildingTypeClass::Free_Z_Data();
#endif
#if TV2_EDITION_QM
        SHPFreeAll();
        CacheTree_Free_Blocks(FileCacheRoot);
        MixFileClass::DestroyCache();
#endif
        delete Scen;
        Scen = nullptr;
        std::memcpy(Theaters, saved_theaters, sizeof Theaters);
    }

    void Theater_Row(int theater, char letter, char const* extension) {
        Theaters[theater].Letter = letter;
        std::memset(Theaters[theater].Extension, 0, sizeof Theaters[theater].Extension);
        size_t const room = sizeof Theaters[theater].Extension - 1;
        std::memcpy(Theaters[theater].Extension, extension, std::min(std::strlen(extension), room));
    }

    // The files, as an archive of the game folder, opened and cached: the base edition takes art
    // from cached archives only.
    void Archive(std::string const& name, Files const& files) {
        tv2test::MixBuilder builder;
        for (auto const& file : files) builder.add(file.first, file.second);
        Archive_Bytes(name, builder.build());
    }
    void Archive_Bytes(std::string const& name, Bytes const& bytes) {
        tree.data_file(name, std::string(bytes.begin(), bytes.end()));
        tv2port::paths_testing::forget_listings();
        archives.push_back(std::make_unique<MixFileClass>(name.c_str(), nullptr));
        EXPECT_TRUE(archives.back()->Cache());
    }

    // A loose file of the game folder.
    void Loose(std::string const& name, Bytes const& bytes) {
        tree.data_file(name, std::string(bytes.begin(), bytes.end()));
        tv2port::paths_testing::forget_listings();
    }

    tv2test::GameTree tree;
    std::vector<std::unique_ptr<MixFileClass>> archives;
    TheaterDataType saved_theaters[THEATER_COUNT];
};

} // namespace buildings_test
