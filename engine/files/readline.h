// One text line at a time from a file or a straw; carriage returns are dropped.
#pragma once

class FileClass;
class Straw;

int Read_Line(FileClass& file, char* buffer, int size, bool& eof);
int Read_Line(Straw& file, char* buffer, int size, bool& eof);
