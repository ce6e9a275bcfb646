/* Test oracle: writes compound files through libgsf so the port's reader meets files from an
 * independent writer. Usage: gsf_writer OUT SECTOR_SIZE (full|sub-only)
 * Stream bytes follow pattern(i, seed) = (i * 7 + seed) & 0xFF. */
#include <gsf/gsf.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Gives a nonzero result if both the write and the close succeed. With seed 1 the first bytes are
   1, 8 and 15, and the value wraps at 256. Each child is closed and released here, before its
   parent is closed in main. */
static int put(GsfOutfile* parent, const char* name, size_t size, unsigned seed) {
    GsfOutput* child = gsf_outfile_new_child(parent, name, FALSE);
    if (!child) return 0;
    guint8* bytes = malloc(size ? size : 1);
    for (size_t i = 0; i < size; i++) bytes[i] = (guint8)((i * 7 + seed) & 0xFF);
    int ok = gsf_output_write(child, size, bytes);
    free(bytes);
    /* The close stands to the left of &&, so it runs even after a failed write. */
    ok = gsf_output_close(child) && ok;
    g_object_unref(child);
    return ok;
}

int main(int argc, char** argv) {
    if (argc != 4) return 64;
    gsf_init();
    GError* error = NULL;
    GsfOutput* sink = gsf_output_stdio_new(argv[1], &error);
    if (!sink) return 1;
    GsfOutfile* root = gsf_outfile_msole_new_full(sink, (guint)atoi(argv[2]), 64);
    int ok = root != NULL;
    if (ok && strcmp(argv[3], "full") == 0) {
        /* The compound file format keeps streams under 4096 bytes in the mini stream, so 4095 and
           4096 fall on either side of that limit. */
        ok = put(root, "CONTENTS", 70000, 1) && put(root, "Version", 4, 2) &&
             put(root, "Player House", 100, 3) && put(root, "Play Time", 4095, 4) &&
             put(root, "Start Time", 4096, 5);
    }
    if (ok) {
        GsfOutput* sub = gsf_outfile_new_child(root, "Folder", TRUE);
        ok = sub && put(GSF_OUTFILE(sub), "CONTENTS", 300, 6) && put(GSF_OUTFILE(sub), "Inner", 5000, 7);
        if (sub) {
            ok = gsf_output_close(sub) && ok;
            g_object_unref(sub);
        }
    }
    if (root) {
        /* The root must be closed before the sink beneath it is released. */
        ok = gsf_output_close(GSF_OUTPUT(root)) && ok;
        g_object_unref(root);
    }
    g_object_unref(sink);
    gsf_shutdown();
    return ok ? 0 : 1;
}
