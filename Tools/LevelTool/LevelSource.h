#pragma once
#include "World/MapFile.h"

namespace Content
{
class SourceReader;
}

// A level source lists the chunks of a level file in file order, one block
// each; blank lines and lines starting with '#' are skipped:
//   tilelayer NAME size=WxH [tileset=T] [tile=32x32] [type=0] [parallax=0]
//     legend C VALUE ...  one character per tile value; '.' is 65535
//     grid                then one row of characters per row of tiles
//   sectionedlayer NAME [type=1] [section=640x640] [parallax=0]
//   objects [tail=HEX]    the objects of the layer before it, up to "end":
//     object TYPE X Y [flags=0]
//     chunk 0xID [HEX]    a nested chunk kept as it is
//   end
//   camerabounds X Y W H
//   trigger ID X Y W H [type=0] [flags=1] [first=T] [second=T] [extra=ID]
//   extra ID [type=script|warp|N] [tile=X,Y] [reserved=A,B] [text=T | <<TAG]
//   property KEY VALUE | property KEY <<TAG
//   chunk 0xID [HEX] [length=N]   any chunk as bytes; length= marks one cut short
//   tail HEX              fewer than 6 bytes after the last chunk
// Every typed block takes rest=HEX, bytes kept after its fields. A <<TAG
// here-text is the lines up to one holding only TAG, joined by line feeds.
namespace LevelText
{
// The level file a source describes, in the source's block order. Throws
// a ContentError naming the file and line of the first fault.
MapFile ReadLevelSource(Content::SourceReader& source);
}
