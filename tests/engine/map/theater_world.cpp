// The generated theater of the map tests, read as the game reads theater 0.
#include "tests/engine/map/theater_world.h"

#include <gtest/gtest.h>

#include "files/mixfile.h"
#include "graphics/lightconvert.h"
#include "graphics/videomode.h"
#include "map/cell.h"
#include "map/map.h"

namespace tv2test {

void Free_Theater() {
    Free_Isometric_Tile_Types();
    for (int i = 0; i < IsometricTileTypeClass::TileInsertTypes.Count(); ++i)
        delete IsometricTileTypeClass::TileInsertTypes[i];
    IsometricTileTypeClass::TileInsertTypes.Clear();
    IsometricTileTypeClass::Clear_Z_Shapes();
    // The map and its stand-in cell outlive the theater in a test program: none of them may keep
    // a drawer freed here (a later map's start lowers its count).
    auto const forget = [](CellClass& cell) {
        for (int i = 0; i < TileDrawers.Count(); ++i)
            if (cell.Drawer == TileDrawers[i]) cell.Drawer = nullptr;
    };
    forget(MapClass::Invalid_Cell());
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) forget(*cell);
    for (int i = 0; i < TileDrawers.Count(); ++i) delete TileDrawers[i];
    TileDrawers.Clear();
}

TheaterWorld::TheaterWorld(fixtures::TheaterPlan const& theater, Storage storage)
    : plan(theater), files(fixtures::make_theater(theater)), saved_visible_(VisibleSurface) {
    PrimaryColorMode = 2;
    VisibleSurface = &visible;
    if (storage == LOOSE) {
        control_path = tree.data_file(files.control_name, files.control_text());
        for (auto const& file : files.files)
            tree.data_file(file.first, std::string(file.second.begin(), file.second.end()));
    } else {
        fixtures::TheaterBytes const packed = files.archive();
        tree.data_file("ISOHEA.MIX", std::string(packed.begin(), packed.end()));
        control_path = tree.data_file(files.control_name + ".COPY", files.control_text());
        archive_ = std::make_unique<MixFileClass>("ISOHEA.MIX", nullptr);
        EXPECT_TRUE(archive_->Is_Valid());
        EXPECT_TRUE(archive_->Cache());
    }
}

TheaterWorld::~TheaterWorld() {
    // The expansion's file cache keeps the blocks it read for good; the test frees them with the
    // cache. The base edition's lie in the cached archive.
    for (int i = 0; i < IsometricTileTypes.Count(); ++i) {
        for (IsometricTileTypeClass* type = IsometricTileTypes[i]; type != nullptr;
             type = type->NextVariant) {
            if (type->ImageData != nullptr && !type->ImageAllocated) cached_.push_back(type->ImageData);
        }
    }
    Free_Theater();
#if TV2_EDITION_QM
    for (void const* block : cached_) delete[] static_cast<char const*>(block);
    MixFileClass::DestroyCache();
#endif
    archive_.reset();
    VisibleSurface = saved_visible_;
}

void TheaterWorld::Read(bool demand_load, int theater) {
    testing::internal::CaptureStderr();
    IsometricTileTypeClass::Read_Control_File(TheaterType(theater), demand_load);
    log = testing::internal::GetCapturedStderr();
}

fixtures::TheaterBytes const& TheaterWorld::File(std::string const& name) const {
    for (auto const& file : files.files)
        if (file.first == name) return file.second;
    ADD_FAILURE() << "no generated file " << name;
    static fixtures::TheaterBytes const none;
    return none;
}

// The default theater with four tunnel tiles (terrain kind 5) after the rock, from tile 53.
fixtures::TheaterPlan Theater_With_Tunnels() {
    fixtures::TheaterPlan plan = fixtures::default_theater(EXPANSION);
    plan.general.push_back({"Tunnels", "6"});
    fixtures::TileSetPlan tunnels;
    tunnels.set_name = "Tunnels";
    tunnels.file_name = "TUNNEL";
    tunnels.tiles = 4;
    fixtures::TilePlan tile;
    fixtures::TileCellPlan cell;
    cell.terrain = 5;
    tile.slots = {cell};
    tunnels.tile_plans = {tile};
    plan.sets.push_back(tunnels);
    return plan;
}

} // namespace tv2test
