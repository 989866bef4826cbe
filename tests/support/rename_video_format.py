#!/usr/bin/env python3
"""Writes a copy of an MP4 file whose picture is in a format no demuxer knows.

The video track's sample entry (the first box in its sample description,
'avc1' for H.264) is renamed in place to a code no format has, so that the
file names no format for its picture; the sound and the media themselves are
untouched. Usage: rename_video_format.py IN OUT
"""
import sys

source, target = sys.argv[1], sys.argv[2]
data = bytearray(open(source, "rb").read())
description = data.find(b"stsd")
entry = data.find(b"avc1", description) if description >= 0 else -1
# The entry's name follows the description's version, flags, entry count and
# the entry's own size.
if entry != description + 16:
    sys.exit(f"{source}: no H.264 sample entry where the first description's is")
data[entry : entry + 4] = b"zzzz"
open(target, "wb").write(data)
