#!/bin/sh
# Stands in for a program that hangs, for the random-key runner's time limit.
exec sleep 600
