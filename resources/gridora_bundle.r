# The grid-area plug-in's bundle map: it addresses every resource it uses by
# type and local id, and this map gives the real id in the host-side resource
# file. Entry layout: type, local id, real id. Real ids are 20000 + local id.
resource '4BNX' 20000 "Gridora\xAA Pkg Bundle" {
  int16 14
  ostype 'STR#'  int16 1  int16 20001   # command declarations (gridora_commands.r)
  ostype 'STR#'  int16 2  int16 20002   # colour names
  ostype 'STR#'  int16 3  int16 20003   # pattern names
  ostype 'STR#'  int16 4  int16 20004   # default column display formats
  ostype 'STR#'  int16 5  int16 20005   # default fonts of headers, list and footers
  ostype 'STR#'  int16 6  int16 20006   # area error texts
  ostype 'CURS'  int16 1  int16 20001   # column-resize cursor
  ostype 'ALRT'  int16 1  int16 20001   # the alert every message goes through
  ostype 'pltt'  int16 1  int16 20001   # the palette the colour names index
  ostype 'PAT#'  int16 1  int16 20001   # the patterns the pattern names index
  ostype 'DLOG'  int16 1  int16 20001   # sort editor dialog
  ostype 'ICON'  int16 1  int16 20001   # sort editor: insertion marker
  ostype 'ICON'  int16 2  int16 20002   # sort editor: ascending
  ostype 'ICON'  int16 3  int16 20003   # sort editor: descending
}
