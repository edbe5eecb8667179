# Resources of the grid area's frame, addressed through the bundle map.

# The plug-in's own cursor ('CURS' local id 1): a horizontal double arrow
# across a bar, shown over the column-lock box and column edges.
# 16 rows of data, 16 rows of mask, hot spot (v, h).
resource 'CURS' 20001 "Column cursor" {
  hex "0180 0180 0180 0180 1188 318C 7FFE FFFF 7FFE 318C 1188 0180 0180 0180 0180 0000"
  hex "03C0 03C0 03C0 13C8 3BDC 7BDE FFFF FFFF FFFF 7BDE 3BDC 13C8 03C0 03C0 03C0 03C0"
  int16 7  int16 7
}
