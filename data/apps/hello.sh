#!/bin/sh
# A sample program: says hello, waits a moment and ends.
echo "Hello from the Quillmate sample program!"
sleep 1
exit 0
