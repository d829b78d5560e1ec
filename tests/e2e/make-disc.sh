# Sourced by the e2e scripts: e2e_make_disc FOLDER COMMAND PARAMS writes a four-movie disc whose
# covers are plain colours (COVER_COLOURS), so that a screenshot tells which one is on show.
COVER_COLOURS=("200 40 40" "40 170 60" "50 70 210" "230 200 40")

e2e_make_disc() {
  local folder=$1 command=$2 params=$3 i rgb
  mkdir -p "$folder/Images" "$folder/Movies"
  for i in 1 2 3 4; do
    rgb=${COVER_COLOURS[i - 1]}
    convert -size 120x170 "xc:rgb(${rgb// /,})" -quality 95 "$folder/Images/cover$i.jpg"
    printf 'video %d\n' "$i" >"$folder/Movies/film$i.avi"
  done
  {
    printf '[Global]\r\nEntries=4\r\nCommand=%s\r\nParams=%s\r\nCodecs=1\r\n' "$command" "$params"
    printf 'Codec0=Some codec\r\nCodecExe0=setup.exe\r\n'
    for i in 1 2 3 4; do
      printf '[Section%d]\r\nTitle=Movie %d\r\nJPG=cover%d.jpg\r\nVideo=film%d.avi\r\n' "$i" "$i" "$i" "$i"
      printf 'Description=The story of movie %d\\nin two lines\r\n' "$i"
    done
  } >"$folder/pelmo.ini"
}

# Centre of a control of the main window, in screen coordinates: e2e_centre ORIGIN_X ORIGIN_Y
# LEFT TOP WIDTH HEIGHT.
e2e_centre() {
  echo "$(($1 + $3 + $5 / 2)) $(($2 + $4 + $6 / 2))"
}
