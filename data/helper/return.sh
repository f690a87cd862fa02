#!/bin/sh
# Quillmate rewrites this script before it starts a program that should bring it back: the script
# runs the program, then starts Quillmate again in its base directory. Keep it executable; the
# rewrite keeps its permission bits. Run as it is, it only starts Quillmate.
cd "$(dirname "$0")/.." && exec ./quillmate
