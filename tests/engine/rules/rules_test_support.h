// What the rules suites share: INI objects from generated texts and a fresh rules world per test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "files/hxfile.h"
#include "files/hxini.h"
#include "files/pipe.h"
#include "files/straw.h"
#include "rules/rules.h"
#include "winport/core/paths.h"
#include "tests/engine/rules/rules_world.h"
#include "tests/fixtures/demo_data.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/rules_texts.h"

inline void Load_Rules_Text(HXINIClass& ini, std::string const& text) {
    ini.Clear();
    BufferStraw straw(text.data(), int(text.size()));
    ini.Load(straw, false);
}

inline void Load_Rules_Text(HXINIClass& ini, fixtures::RulesIni const& text) {
    Load_Rules_Text(ini, text.text());
}

// Collects what an INI object writes.
struct TextPipe : Pipe {
    int Put(void const* source, int length) override {
        text.append(static_cast<char const*>(source), size_t(length));
        return length;
    }
    std::string text;
};

inline std::string Saved_Text(INIClass const& ini) {
    TextPipe out;
    ini.Save(out);
    return out.text;
}

// Writes a file of the game folder; the folder listings are forgotten, as a file written behind
// the game's back is otherwise seen only when the listing cache next looks.
inline std::string Data_File(tv2test::GameTree const& tree, std::string const& name,
                             std::string const& text) {
    std::string const path = tree.data_file(name, text);
    tv2port::paths_testing::forget_listings();
    return path;
}

inline bool Expansion_Edition() {
#if TV2_EDITION_QM
    return true;
#else
    return false;
#endif
}

// This edition's demo data set written into the tree's game folder and seen at once; callers
// wrap it in ASSERT_NO_FATAL_FAILURE.
inline void Write_Demo_Tree(tv2test::GameTree const& tree) {
    std::string error;
    tv2demo::Edition const edition =
        Expansion_Edition() ? tv2demo::Edition::Expansion : tv2demo::Edition::Base;
    ASSERT_TRUE(tv2demo::Write_Demo_Data(tree.data(), edition, tv2demo::DemoOptions{}, error)) << error;
    tv2port::paths_testing::forget_listings();
}

// This edition's name of a demo data file: the expansion's carry "MD" after the stem.
inline std::string Md(char const* stem, char const* extension) {
    return std::string(stem) + (Expansion_Edition() ? "MD" : "") + extension;
}

// The demo tree's rules and art read as a scenario's start reads them, into `ini` and the rules
// object, once the tree's LOCAL archive is open; what the reader says is dropped. Callers wrap
// it in ASSERT_NO_FATAL_FAILURE.
inline void Read_Demo_Tree_Rules(HXINIClass& ini) {
    HXFileClass file(Md("RULES", ".INI").c_str());
    ASSERT_TRUE(ini.Load(file, false));
    testing::internal::CaptureStderr();
    RulesClass::Load_Art_INI();
    Rule->Initialize(ini);
    Rule->Objects(ini);
    testing::internal::GetCapturedStderr();
}

// Every test starts with an empty world and a freshly built rules object, and leaves nothing.
struct RulesWorld : ::testing::Test {
    void SetUp() override {
        Clear_Rules_World();
        Rule = new RulesClass;
    }
    void TearDown() override { Clear_Rules_World(); }

    // The demo data set's rules into `ini` and the rules object; what the reader says is dropped.
    static void Read_Demo_Rules(HXINIClass& ini) {
        testing::internal::CaptureStderr();
        Load_Rules_Text(ini, fixtures::rules_demo(Expansion_Edition()).rules);
        Rule->Initialize(ini);
        testing::internal::GetCapturedStderr();
    }
};
