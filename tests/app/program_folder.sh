# Sourced by the scripts that start the program as users do: a program
# folder of its own under $work (the executable, register-file-type and the
# program's pictures, not the settings a run of the build's own program left
# beside them), and a home and runtime folder of its own. Sets $app and
# exports HOME, XDG_RUNTIME_DIR, XDG_DATA_HOME and NO_AT_BRIDGE.
# Usage: make_program_folder path/to/quillmarrow "$work"
make_program_folder() {
    local exe=$1 work=$2 folder
    folder=$(dirname "$exe")
    app=$work/app
    mkdir -p "$app/Data" "$work/home" "$work/run"
    chmod 700 "$work/run"
    cp "$exe" "$folder/register-file-type" "$app/"
    find "$folder/Data" -maxdepth 1 -type f \( -iname '*.tga' -o -iname '*.gif' -o -iname '*.png' \) \
        -exec cp -t "$app/Data/" {} +
    export HOME=$work/home XDG_RUNTIME_DIR=$work/run XDG_DATA_HOME=$work/home/.local/share NO_AT_BRIDGE=1
}
