// What the effects suites share: an empty rules world whose art file the test writes, and shape
// files served from a cached archive as the game finds its art.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "effects/animtype.h"
#include "files/mixfile.h"
#include "foundation/globals.h"
#include "winport/core/paths.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/mix_builder.h"
#include "tests/fixtures/shape_files.h"

// The pieces of a text between the separators (a python model's lines or fields).
inline std::vector<std::string> Split_Text(std::string const& text, char by) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, by)) parts.push_back(part);
    return parts;
}

// A shape file of `frames` frames, frame f being (width + f) x height.
inline std::vector<uint8_t> Anim_Shape(int frames, int width = 20, int height = 10) {
    std::vector<fixtures::ShapeFrame> list;
    for (int f = 0; f < frames; ++f)
        list.push_back(fixtures::pattern_frame(0, 0, width + f, height, unsigned(f + 1), false));
    return fixtures::make_shape_file(width + frames, height, list);
}

struct EffectsWorld : RulesWorld {
    void TearDown() override {
        RulesWorld::TearDown();
        archive.reset();
#if TV2_EDITION_QM
        // The expansion's file cache keeps what it read for good; the suite frees it.
        MixFileClass::DestroyCache();
#endif
    }

    // The art file's text in ArtINI; the types listed in [Animations] are made in order and every
    // type (those the keys made too) reads its section, as the rules read them.
    void Read_Art(std::string const& text) {
        Load_Rules_Text(ArtINI, text);
        testing::internal::CaptureStderr();
        int const count = ArtINI.Entry_Count("Animations");
        for (int i = 0; i < count; ++i) {
            char name[128];
            ArtINI.Get_String("Animations", ArtINI.Get_Entry("Animations", i), "", name, sizeof name);
            AnimTypeClass::Find_Or_Make(name);
        }
        for (int i = 0; i < AnimTypes.Count(); ++i) AnimTypes[i]->Read_INI(ArtINI);
        log = testing::internal::GetCapturedStderr();
    }

    // Shape files in one archive of the game folder, cached, so that the types find their images.
    void Serve(std::vector<std::pair<std::string, std::vector<uint8_t>>> const& files) {
        tv2test::MixBuilder builder;
        for (auto const& [name, bytes] : files)
            builder.add(name, tv2test::MixBytes(bytes.begin(), bytes.end()));
        tv2test::MixBytes const bytes = builder.build();
        tree.data_file("EFFECTS.MIX", std::string(bytes.begin(), bytes.end()));
        tv2port::paths_testing::forget_listings();
        archive = std::make_unique<MixFileClass>("EFFECTS.MIX", nullptr);
        ASSERT_TRUE(archive->Cache());
    }

    AnimTypeClass& Type(char const* name) {
        AnimTypeClass* type = AnimTypes[AnimTypeClass::From_Name(name)];
        return *type;
    }

    tv2test::GameTree tree;
    std::unique_ptr<MixFileClass> archive;
    std::string log;
};
